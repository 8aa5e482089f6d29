"""What the receipt journal holds: a receipt's state, and the commands and
verdicts recorded while it was sent."""

from __future__ import annotations

import datetime
import enum
from dataclasses import dataclass
from decimal import Decimal
from typing import Optional, Tuple

from .errors import Result
from .receipt import Step

_EPOCH = datetime.datetime(1970, 1, 1, tzinfo=datetime.timezone.utc)


def _moment(microseconds: int) -> datetime.datetime:
    # Whole microseconds: a float of seconds would round them.
    return _EPOCH + datetime.timedelta(microseconds=microseconds)


class JournalState(enum.IntEnum):
    """The state of a receipt in the journal (``zdf_journal_state``)."""

    IN_PROGRESS = 0
    """Being sent, or the process died while sending it: in doubt."""
    PRINTED = 1
    """Printed, or resolved as printed: never sent again."""
    REFUSED = 2
    """Refused and cancelled: may be printed again."""
    NOT_STARTED = 3
    """Nothing reached the printer: may be printed again."""
    UNKNOWN = 4
    """The closing went out and its verdict was lost: in doubt."""
    NOT_PRINTED = 5
    """Resolved as not printed: may be printed again."""
    INTERRUPTED = 6
    """The link failed before the closing went out: may be printed again."""
    NOT_TAKEN = 7
    """The printer's status showed the closing was not taken; the receipt
    was cancelled: may be printed again."""

    @property
    def in_doubt(self) -> bool:
        """True when the receipt may be on the paper and must be resolved
        before its key prints anything."""
        return self in (JournalState.IN_PROGRESS, JournalState.UNKNOWN)


@dataclass(frozen=True)
class JournalStep:
    """One recorded command of a receipt: written (``verdict`` False,
    recorded before the command went out), or its verdict (``verdict``
    True, with the verdict's ``result`` and, for a refusal, the printer's
    ``printer_error``).  ``item`` is the item's index for step ITEM, else
    ``None``."""

    time_us: int
    step: Step
    item: Optional[int]
    verdict: bool
    result: "Result | int"
    printer_error: int

    @property
    def time(self) -> datetime.datetime:
        """``time_us`` as an aware datetime in UTC."""
        return _moment(self.time_us)


@dataclass(frozen=True)
class JournalEntry:
    """One receipt of the journal.

    ``printer`` is where it was sent (device or host:port), ``total`` its
    total in zloty, ``receipt`` the receipt as JSON.  ``status_before`` is the
    raw fiscal status read before it was sent and ``status_looked`` the one
    read by :meth:`Journal.look` (``b""`` when none): the evidence for
    resolving a receipt in doubt.  ``printer_error`` is the printer's error
    number of a refusal.  ``steps`` are its commands and verdicts, oldest
    first, as :meth:`Journal.show` reads them; ``None`` in a listing.
    """

    key: str
    printer: str
    state: JournalState
    created_us: int
    updated_us: int
    total: Decimal
    receipt: str
    status_before: bytes
    status_looked: bytes
    printer_error: int
    steps: Optional[Tuple[JournalStep, ...]] = None

    @property
    def created(self) -> datetime.datetime:
        """When the key was first asked for, as an aware datetime in UTC."""
        return _moment(self.created_us)

    @property
    def updated(self) -> datetime.datetime:
        """When the receipt's state last changed, as an aware datetime in UTC."""
        return _moment(self.updated_us)
