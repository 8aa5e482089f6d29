"""zorbikdf: drive a Polish fiscal printer from Python.

A pure-Python package over libzorbikdf's handle interface (zdf.h), through
the standard library's ctypes::

    from decimal import Decimal
    import zorbikdf

    receipt = zorbikdf.Receipt(
        items=[zorbikdf.Item(name="CHLEB", quantity="2", rate="A", price=Decimal("3.50"))],
        payment=Decimal("10.00"), cashier="KASA1")
    with zorbikdf.Printer.serial("/dev/ttyUSB0") as printer:
        printer.print_receipt(receipt)

The library is looked for as :func:`load_library` says: an explicit path, the
environment variable ``ZORBIKDF_LIBRARY``, then the system's loader.

With a :class:`Journal` (libzorbikdf_journal) and a key of the application's
own, a receipt is printed at most once, even across a crash::

    with zorbikdf.Journal("receipts.db") as journal:
        printer.print_receipt(receipt, key="order-17", journal=journal)
"""

from ._journal_library import JOURNAL_ENVIRONMENT_VARIABLE
from ._library import ENVIRONMENT_VARIABLE, load_library
from ._values import Amount, Percent, Quantity
from ._version import __version__
from .errors import (
    ArgumentError,
    ArgumentTypeError,
    Error,
    InDoubtError,
    UnrecordedError,
    JournalError,
    KeyConflictError,
    LibraryNotFoundError,
    LinkError,
    MalformedReplyError,
    NoSuchKeyError,
    NotTakenError,
    ReceiptResult,
    RefusedError,
    Result,
    UnknownOutcomeError,
    UnsupportedError,
)
from .client import CertificateError, Client, PendingError, ServiceError
from .journal import Journal
from .journal_entry import JournalEntry, JournalState, JournalStep
from .printer import Codepage, Printer, Trace, TraceDirection
from .receipt import CardSlip, Closing, ExtendedEnd, Item, Outcome, Receipt, Step
from .reports import ShiftReport
from .status import Clock, ErrorModeReply, FiscalStatus, Identity
from .support import check_receipt, describe, item_gross, library_version, result_text

__all__ = [
    "Amount",
    "ArgumentError",
    "ArgumentTypeError",
    "CardSlip",
    "CertificateError",
    "Clock",
    "Client",
    "Closing",
    "Codepage",
    "ENVIRONMENT_VARIABLE",
    "Error",
    "ErrorModeReply",
    "ExtendedEnd",
    "FiscalStatus",
    "Identity",
    "InDoubtError",
    "UnrecordedError",
    "Item",
    "JOURNAL_ENVIRONMENT_VARIABLE",
    "Journal",
    "JournalEntry",
    "JournalError",
    "JournalState",
    "JournalStep",
    "KeyConflictError",
    "LibraryNotFoundError",
    "LinkError",
    "MalformedReplyError",
    "NoSuchKeyError",
    "NotTakenError",
    "Outcome",
    "PendingError",
    "Percent",
    "Printer",
    "Quantity",
    "Receipt",
    "ReceiptResult",
    "RefusedError",
    "Result",
    "ServiceError",
    "ShiftReport",
    "Step",
    "Trace",
    "TraceDirection",
    "UnknownOutcomeError",
    "UnsupportedError",
    "__version__",
    "check_receipt",
    "describe",
    "item_gross",
    "library_version",
    "load_library",
    "result_text",
]
