"""What the printer's queries return."""

from __future__ import annotations

import datetime
from dataclasses import dataclass
from decimal import Decimal
from typing import Tuple


@dataclass(frozen=True)
class Clock:
    """The printer's clock ("#c"); its reply carries no seconds."""

    year: int
    month: int
    day: int
    hour: int
    minute: int

    def to_datetime(self) -> datetime.datetime:
        """The clock as a naive datetime (the printer keeps local time)."""
        return datetime.datetime(self.year, self.month, self.day, self.hour, self.minute)


@dataclass(frozen=True)
class Identity:
    """The printer's identity ("#v"): its model and firmware version."""

    model: str
    version: str


@dataclass(frozen=True)
class FiscalStatus:
    """The decoded fiscal status ("#s").

    ``fields`` are the reply's status numbers 1 to 4 and 6 to 9, as the
    printer sends them.  ``rates`` are the tax rates in percent, ``totals``
    the totals per rate in zloty and ``total`` their sum; ``counter`` is the
    receipt counter, ``cash`` the reply's last amount (the cash in the till),
    ``final_text`` its closing text (the printer's unique number).
    """

    fields: Tuple[int, ...]
    rates: Tuple[Decimal, ...]
    totals: Tuple[Decimal, ...]
    total: Decimal
    counter: int
    cash: Decimal
    final_text: str


@dataclass(frozen=True)
class ErrorModeReply:
    """An error-handling-mode reply ("#e"): the mode or error number and its
    two status characters."""

    number: int
    status1: str
    status2: str
