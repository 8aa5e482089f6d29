"""The exceptions of zorbikdf: one base, :class:`Error`, and one class per
kind of failure; and :class:`ReceiptResult`, which an exception ending a
receipt carries and which carries a card slip's exception in turn.

Every exception carries the library's own message (what failed and why, in
English, with the printer's Polish description for a refusal) as its text, and
the library's result code as :attr:`Error.code`.
"""

from __future__ import annotations

import enum
from dataclasses import dataclass, field
from typing import Callable, Dict, Optional, Type

from ._messages import in_python_terms
from .receipt import Outcome, Step


class Result(enum.IntEnum):
    """The result codes of the library (``zdf_result``)."""

    OK = 0
    ARGUMENT = -1
    NOT_CONNECTED = -2
    NO_DEVICE = -3
    BUSY = -4
    NOT_TERMINAL = -5
    OPEN = -6
    UNKNOWN_HOST = -7
    CONNECTION_REFUSED = -8
    CONNECT_TIMEOUT = -9
    WRITE = -10
    WRITE_TIMEOUT = -11
    NO_REPLY = -12
    MALFORMED_REPLY = -13
    REFUSED = -14
    NO_MEMORY = -15
    UNSUPPORTED = -16
    STOPPED = -17
    # The receipt journal's (zdf_journal.h).
    IN_DOUBT = -20
    KEY_CONFLICT = -21
    JOURNAL = -22
    NO_SUCH_KEY = -23
    UNRECORDED = -24
    NOT_TAKEN = -25


class Error(Exception):
    """The base of every exception this package raises.

    ``code`` is the library's result code (a :class:`Result`, or the plain
    number of a code this package does not know), ``message`` the library's
    message.  ``result`` is the :class:`~zorbikdf.ReceiptResult` when the
    exception ends :meth:`Printer.print_receipt`, else ``None``.
    """

    def __init__(self, message: str, code: "Result | int" = Result.ARGUMENT) -> None:
        super().__init__(message)
        self.message = message
        self.code = code
        self.result: Optional[ReceiptResult] = None


@dataclass(frozen=True)
class ReceiptResult:
    """The outcome of :meth:`Printer.print_receipt`.

    ``item`` is the index of the item where it ended (step ITEM), else
    ``None``; ``printer_error`` the printer's error number of a refusal, else
    0.  ``card_error`` is set when the receipt was printed but its card slip
    failed: the receipt must not be printed again for it.
    ``already_printed`` is True when a journal found the key's receipt
    printed earlier and nothing was sent.
    """

    outcome: Outcome
    step: Step
    item: Optional[int] = None
    printer_error: int = 0
    card_error: Optional[Error] = field(default=None, compare=False)
    # Last, so that the fields before it keep their positions.
    already_printed: bool = False


class ArgumentError(Error, ValueError):
    """An argument was refused before anything was sent to the printer; the
    message names it."""


class ArgumentTypeError(ArgumentError, TypeError):
    """An argument has a type the package does not take (a ``float`` amount,
    a number where a text belongs, ...)."""


class LibraryNotFoundError(Error):
    """``libzorbikdf`` could not be found or loaded, or it lacks the handle
    interface; or the same of ``libzorbikdf_journal`` for a :class:`Journal`."""


class LinkError(Error):
    """The link to the printer failed: the device or host could not be
    opened or reached, a write failed, or no answer came in time.  ``code``
    tells which."""


class RefusedError(Error):
    """The printer refused the command.

    ``printer_error`` is the printer's own error number and ``description``
    its Polish description.
    """

    def __init__(self, message: str, printer_error: int, description: str) -> None:
        super().__init__(message, Result.REFUSED)
        self.printer_error = printer_error
        self.description = description


class MalformedReplyError(Error):
    """The printer's answer is not one the protocol allows."""


class UnsupportedError(Error):
    """Not available on this link or in this form of the library."""


class UnknownOutcomeError(Error):
    """The receipt's closing was written but its verdict could not be read.

    The receipt may or may not have been printed.  Look at the printer (its
    paper, or its fiscal status: the receipt counter) before printing the
    receipt again; this package never sends a closing twice.  ``code`` is the
    failure that hid the verdict (usually :attr:`Result.NO_REPLY`).
    """


class NotTakenError(Error):
    """The printer answered that it executed the receipt's closing, but its
    fiscal status read right after shows it did not take it (the receipt was
    still open, or its counter did not move): nothing was printed, and the
    receipt may be printed again.  An open receipt was cancelled unless the
    result's step is CANCEL."""


class InDoubtError(UnknownOutcomeError):
    """The receipt under ``key`` may have been printed: its closing went out
    and the verdict was lost, now or on an earlier call (perhaps by a process
    that died), so the journal refuses to send it again.

    Check the printer (its paper, or :meth:`Journal.look` for its fiscal
    status), then :meth:`Journal.resolve` the key; until then every call with
    the key raises this and sends nothing.  ``code`` is the failure that hid
    the verdict, or :attr:`Result.IN_DOUBT` when nothing was sent.
    """

    def __init__(self, message: str, code: "Result | int", key: str) -> None:
        super().__init__(message, code)
        self.key = key


class UnrecordedError(InDoubtError):
    """What was sent of the receipt under ``key`` happened (``result`` says
    what: printed, perhaps), but the journal could not record it; the key
    stays in doubt until it is resolved."""


class KeyConflictError(ArgumentError):
    """The journal holds a different receipt under ``key``; nothing was
    sent."""

    def __init__(self, message: str, key: str) -> None:
        super().__init__(message, Result.KEY_CONFLICT)
        self.key = key


class NoSuchKeyError(ArgumentError, LookupError):
    """The journal holds no receipt under ``key``."""

    def __init__(self, message: str, key: str) -> None:
        super().__init__(message, Result.NO_SUCH_KEY)
        self.key = key


class JournalError(Error):
    """The journal file cannot be used (not a journal, read-only, disk full,
    ...); the message names the file.  Nothing was sent that the journal
    did not record."""


_LINK_CODES = {
    Result.NOT_CONNECTED,
    Result.NO_DEVICE,
    Result.BUSY,
    Result.NOT_TERMINAL,
    Result.OPEN,
    Result.UNKNOWN_HOST,
    Result.CONNECTION_REFUSED,
    Result.CONNECT_TIMEOUT,
    Result.WRITE,
    Result.WRITE_TIMEOUT,
    Result.NO_REPLY,
}


_KEYED: Dict["Result | int", Callable[[str, str], Error]] = {
    Result.KEY_CONFLICT: KeyConflictError,
    Result.NO_SUCH_KEY: NoSuchKeyError,
}

_PLAIN: Dict["Result | int", Type[Error]] = {
    Result.ARGUMENT: ArgumentError,
    Result.MALFORMED_REPLY: MalformedReplyError,
    Result.UNSUPPORTED: UnsupportedError,
    Result.JOURNAL: JournalError,
    Result.NOT_TAKEN: NotTakenError,
    **{code: LinkError for code in _LINK_CODES},
}


def known_code(code: int) -> "Result | int":
    """``code`` as a :class:`Result` when it is one."""
    try:
        return Result(code)
    except ValueError:
        return code


def error_for(code: int, message: str, printer_error: int = 0, description: str = "", key: str = "") -> Error:
    """The exception for a failed call's code and message (``key``: the
    journal key the call was about).  A refused argument's message names the
    Python attribute and its amounts in zloty."""
    result = known_code(code)
    if result == Result.ARGUMENT:
        message = in_python_terms(message)
    if result == Result.REFUSED:
        return RefusedError(message, printer_error, description)
    if result == Result.IN_DOUBT:
        return InDoubtError(message, result, key)
    if result == Result.UNRECORDED:
        return UnrecordedError(message, result, key)
    keyed = _KEYED.get(result)
    if keyed is not None:
        return keyed(message, key)
    return _PLAIN.get(result, Error)(message, result)
