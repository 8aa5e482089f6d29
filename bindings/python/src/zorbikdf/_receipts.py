"""Receipts: in one call, and step by step."""

from __future__ import annotations

import ctypes
import dataclasses
from typing import Any, Optional, Sequence

from . import _convert, _native
from ._marshal import Marshal
from ._session import PrinterBase
from .errors import ArgumentError, ArgumentTypeError, InDoubtError, ReceiptResult, Result, UnknownOutcomeError
from .journal import Journal
from .receipt import CardSlip, Closing, ExtendedEnd, Item, Outcome, Receipt, Step


def _journal_key(key: Any, journal: Any) -> bytes:
    """The key of a receipt printed at most once; b"" without a journal."""
    if key is None and journal is None:
        return b""
    if journal is None:
        raise ArgumentError("key: given without journal=...; the key is kept in a zorbikdf.Journal")
    if key is None:
        raise ArgumentError("journal: given without key=...; the journal keeps each receipt under a key")
    if not isinstance(journal, Journal):
        raise ArgumentTypeError(f"journal: {journal!r} is not a zorbikdf.Journal")
    return _convert.text(key, "key")


class ReceiptMethods(PrinterBase):
    """The receipt methods of :class:`~zorbikdf.Printer`."""

    def print_receipt(self, receipt: Receipt, *, key: Optional[str] = None,
                      journal: Optional[Journal] = None) -> ReceiptResult:
        """Prints a whole receipt: checks it, then sends the header, the items,
        the closing and the card slip, each followed by the printer's verdict.

        With ``key`` and ``journal`` (always both) it is printed at most once
        under the application's key, however often it is asked: the journal
        records the receipt before anything is sent and every command and
        verdict as it happens.  A key whose receipt was printed returns at
        once with ``already_printed`` True and sends nothing; a refused or
        unstarted one is printed again.

        Returns the :class:`ReceiptResult` when the receipt was printed (its
        ``card_error`` tells when only the card slip failed).  Otherwise raises,
        with the :class:`ReceiptResult` as the exception's ``result``:

        - :class:`ArgumentError` when the receipt was refused before anything
          was sent (outcome NOT_STARTED, step CHECK);
        - :class:`RefusedError` when the printer refused a step; the open
          receipt was cancelled (outcome REFUSED);
        - :class:`LinkError` or :class:`MalformedReplyError` when the link
          failed before the closing was written (NOT_STARTED or INTERRUPTED):
          no receipt was printed;
        - :class:`NotTakenError` when the closing's verdict said executed but
          the fiscal status after it showed it was not taken (NOT_TAKEN):
          nothing was printed, and it may be printed again;
        - :class:`UnknownOutcomeError` when the closing was written but its
          verdict could not be read (UNKNOWN): the receipt may have been
          printed.  Check the printer before printing it again; it is never
          sent twice by this method.  With a journal it is the subclass
          :class:`InDoubtError`, now and on every later call with the key
          (which then sends nothing) until :meth:`Journal.resolve` settles it;
        - :class:`KeyConflictError` when the journal holds a different receipt
          under the key, :class:`JournalError` when the journal cannot record
          (nothing is sent that it did not record).
        """
        once = _journal_key(key, journal)
        if journal is not None:
            journal._check_printer(self)
        marshal = Marshal(self._library)
        native = marshal.receipt(receipt)
        outcome = _native.ReceiptResult()
        already = ctypes.c_int(0)
        with self._session() as handle:
            message: Optional[str] = None
            if journal is None:
                code = self._library.zdf_print_receipt(handle, ctypes.byref(native), ctypes.byref(outcome))
            else:
                code, message = journal._print_once(handle, once, native, outcome, already)
            result = ReceiptResult(
                outcome=Outcome(outcome.outcome),
                step=Step(outcome.step),
                item=outcome.item if outcome.step == Step.ITEM else None,
                printer_error=outcome.printer_error,
                already_printed=already.value != 0,
            )
            if code == Result.OK:
                return result
            error = self._failure(handle, code, message, key or "")
        if result.outcome == Outcome.PRINTED:
            return dataclasses.replace(result, card_error=error)
        # The library's own doubt about a closing (its counter moved by more
        # than one) is a journal's doubt only where a journal keeps the key.
        if result.outcome == Outcome.UNKNOWN and (key is None or not isinstance(error, InDoubtError)):
            if key is None:
                error = UnknownOutcomeError(error.message, error.code)
            else:
                error = InDoubtError(f"{error.message}; the journal keeps key {key} in doubt: check the printer, "
                                     "then resolve the key", error.code, key)
        error.result = result
        raise error

    def check_receipt(self, receipt: Receipt) -> None:
        """The checks of :meth:`print_receipt` alone; sends nothing.  Raises
        :class:`ArgumentError` naming the field that does not fit."""
        marshal = Marshal(self._library)
        native = marshal.receipt(receipt)
        self._call("zdf_receipt_check", ctypes.byref(native))

    def receipt_begin(self, item_count: int, header_lines: Sequence[str] = ()) -> None:
        """Opens a receipt ("$h") that announces ``item_count`` lines (0 to
        255), with 0 to 3 extra header lines."""
        marshal = Marshal(self._library)
        count = _convert.unsigned(item_count, "item_count")
        lines, line_count = marshal.text_list(header_lines, "header_lines")
        self._call("zdf_receipt_begin", count, lines, line_count)

    def receipt_item(self, line: int, item: Item) -> None:
        """Sends item line number ``line`` ("$l"); a missing gross is computed."""
        marshal = Marshal(self._library)
        number = _convert.unsigned(line, "line")
        native = marshal.item(item, "item")
        self._call("zdf_receipt_item", number, ctypes.byref(native))

    def receipt_cancel(self) -> None:
        """Drops the open receipt ("0$e")."""
        self._call("zdf_receipt_cancel")

    def receipt_close(self, closing: Closing) -> None:
        """The positive closing of the open receipt ("$e")."""
        marshal = Marshal(self._library)
        native = marshal.closing(closing, "closing")
        self._call("zdf_receipt_close", ctypes.byref(native))

    def receipt_end_extended(self, end: ExtendedEnd) -> None:
        """The extended transaction end ("$x")."""
        marshal = Marshal(self._library)
        native = marshal.extended_end(end)
        self._call("zdf_receipt_end_extended", ctypes.byref(native))

    def card(self, slip: CardSlip) -> None:
        """Prints a card payment slip ("#g", or "#h" when ``slip.stored``)."""
        marshal = Marshal(self._library)
        native = marshal.card(slip, "slip")
        self._call("zdf_card", ctypes.byref(native))
