"""The receipt journal: a durable memory of the receipts sent, so that
:meth:`Printer.print_receipt` with a key prints each receipt at most once,
even across a crash (zdf_journal.h)."""

from __future__ import annotations

import contextlib
import ctypes
import dataclasses
import os
import threading
import weakref
from typing import Any, Callable, Iterator, List, Optional, Tuple, Union

from . import _convert, _journal_library, _journal_native, _library, _native
from ._closable import Closable
from ._session import PrinterBase, library_text
from .errors import ArgumentError, ArgumentTypeError, JournalError, Result, error_for
from .journal_entry import JournalEntry, JournalState, JournalStep
from .receipt import Step

PathLike = Union[str, "os.PathLike[str]"]


def _entry(native: _journal_native.JournalEntry) -> JournalEntry:
    return JournalEntry(
        key=library_text(native.key),
        printer=library_text(native.printer),
        state=JournalState(native.state),
        created_us=native.created_us,
        updated_us=native.updated_us,
        total=_convert.zloty(native.total),
        receipt=library_text(native.receipt),
        status_before=native.status_before or b"",
        status_looked=native.status_looked or b"",
        printer_error=native.printer_error,
    )


def _step(native: _journal_native.JournalStep) -> JournalStep:
    step = Step(native.step)
    return JournalStep(
        time_us=native.time_us,
        step=step,
        item=native.item if step == Step.ITEM else None,
        verdict=native.verdict != 0,
        result=_known_result(native.result),
        printer_error=native.printer_error,
    )


def _known_result(code: int) -> "Result | int":
    try:
        return Result(code)
    except ValueError:
        return code


class _Collector:
    """Gathers what a listing's callbacks give; an exception raised while
    converting stops the listing and is raised once the call has returned
    (ctypes would otherwise print it and carry on)."""

    def __init__(self) -> None:
        self.entries: List[JournalEntry] = []
        self.steps: List[JournalStep] = []
        self.problem: Optional[BaseException] = None

    def _guarded(self, action: Callable[[], None]) -> int:
        try:
            action()
            return 0
        except BaseException as problem:  # re-raised by check()
            self.problem = problem
            return 1

    def entry_function(self) -> Any:
        return _journal_native.entry_fn(
            lambda context, entry: self._guarded(lambda: self.entries.append(_entry(entry.contents))))

    def step_function(self) -> Any:
        return _journal_native.step_fn(
            lambda context, step: self._guarded(lambda: self.steps.append(_step(step.contents))))

    def check(self) -> None:
        if self.problem is not None:
            raise self.problem


def _key(key: Any) -> bytes:
    return _convert.text(key, "key")


class Journal(Closable):
    """A receipt journal: an SQLite database file (created when absent), or
    a PostgreSQL database named by a URI (``postgresql://...``) or a libpq
    connection string (``host=... dbname=...``) in place of the path, that
    records every receipt printed through it under the application's key,
    before anything is sent and as its commands and verdicts happen.

    Use it in a ``with`` block, which closes it, and give it to
    :meth:`Printer.print_receipt` with a key of your own (an order number, a
    UUID).  ``library`` is the path of libzorbikdf_journal; without it the
    environment variable ``ZORBIKDF_JOURNAL_LIBRARY`` names it, else it is
    looked for beside the default libzorbikdf when that was given by a path
    (:func:`load_library` or ``ZORBIKDF_LIBRARY``), else by the system's
    loader.  The journal works with the default libzorbikdf, which it loads
    first: printers used with it must be opened on that one.

    Raises :class:`JournalError` naming the file when it cannot be used (not
    a journal, not readable), :class:`LibraryNotFoundError` when the library
    cannot be found.  One journal object may be shared by threads (they take
    turns); several processes may use one file at once.
    """

    def __init__(self, path: PathLike, library: Optional[PathLike] = None) -> None:
        if not isinstance(path, (str, os.PathLike)):
            raise ArgumentTypeError(f"path: {path!r} is a {type(path).__name__}, not a str or path")
        self._path = os.fspath(path)
        encoded = _convert.text(self._path, "path")
        lib = _journal_library.journal_library(library)
        handle = _journal_native.journal()
        code = lib.zdf_journal_open(encoded, ctypes.byref(handle))
        if code != Result.OK or not handle.value:
            # The message of a failed open belongs to the calling thread.
            message = library_text(lib.zdf_journal_message(None)) or f"journal {self._path}: cannot be opened"
            raise error_for(code, message)
        self._library = lib
        self._core = _library.identity(lib)
        self._handle = handle.value
        self._closer = weakref.finalize(self, lib.zdf_journal_close, handle.value)
        # One handle serves one thread at a time, and a call's message must be
        # read before the next call.
        self._lock = threading.RLock()

    @property
    def path(self) -> str:
        """The journal file as it was given."""
        return self._path

    def _where(self) -> str:
        return self._path

    @contextlib.contextmanager
    def _session(self) -> Iterator[int]:
        with self._lock:
            if self._handle is None:
                raise JournalError(f"the journal {self._path} is closed", Result.JOURNAL)
            yield self._handle

    def _message(self, handle: int, code: int) -> str:
        return library_text(self._library.zdf_journal_message(handle)) or f"journal {self._path}: failed ({code})"

    def _call(self, function: str, key: str, *arguments: Any) -> None:
        entry = getattr(self._library, function)
        with self._session() as handle:
            code = entry(handle, *arguments)
            if code != Result.OK:
                raise error_for(code, self._message(handle, code), key=key)

    def _check_printer(self, printer: PrinterBase) -> None:
        """Raises :class:`ArgumentError` unless ``printer`` was opened on the
        libzorbikdf this journal's library calls."""
        if _library.identity(printer._library) != self._core:
            raise ArgumentError(
                f"printer {printer.name}: opened on {printer._library._name}, which is not the libzorbikdf "
                "the journal's library uses; open printers on the default library (zorbikdf.load_library)")

    def _print_once(self, printer_handle: int, key: bytes, receipt: _native.Receipt,
                   result: _native.ReceiptResult, already: ctypes.c_int) -> Tuple[int, str]:
        """zdf_print_receipt_once with the journal's handle: its code, and
        the journal's message when it failed.  The caller holds the printer."""
        with self._session() as handle:
            code = self._library.zdf_print_receipt_once(printer_handle, handle, key, ctypes.byref(receipt),
                                                        ctypes.byref(result), ctypes.byref(already))
            return code, "" if code == Result.OK else self._message(handle, code)

    def list(self, state: Optional[JournalState] = None) -> List[JournalEntry]:
        """The receipts of the journal, oldest first: all of them, or those in
        ``state``.  Their ``steps`` are not read (``None``)."""
        if state is not None and not isinstance(state, JournalState):
            raise ArgumentTypeError(f"state: {state!r} is not a zorbikdf.JournalState")
        collector = _Collector()
        function = collector.entry_function()
        self._call("zdf_journal_list", "", -1 if state is None else int(state), function, None)
        collector.check()
        return collector.entries

    def show(self, key: str) -> JournalEntry:
        """The receipt under ``key`` with its commands and verdicts (those of
        its latest attempt).  Raises :class:`NoSuchKeyError` when the journal
        holds none."""
        encoded = _key(key)
        collector = _Collector()
        entry_function, step_function = collector.entry_function(), collector.step_function()
        self._call("zdf_journal_show", key, encoded, entry_function, step_function, None)
        collector.check()
        return dataclasses.replace(collector.entries[0], steps=tuple(collector.steps))

    def resolve(self, key: str, printed: bool) -> None:
        """Settles the receipt in doubt under ``key`` once the printer has been
        looked at: ``printed`` True when it is on the paper (it is never sent
        again), False when it is not (the next call with the key prints it).
        A receipt that is not in doubt is left as it is:
        :class:`ArgumentError`."""
        encoded = _key(key)
        if not isinstance(printed, bool):
            raise ArgumentTypeError(f"printed: {printed!r} is a {type(printed).__name__}, not a bool")
        self._call("zdf_journal_resolve", key, encoded, 1 if printed else 0)

    def look(self, printer: PrinterBase, key: str) -> None:
        """Reads ``printer``'s fiscal status now and keeps it with the receipt in
        doubt under ``key`` (its ``status_looked``), beside the status read
        before the receipt was sent: a receipt counter that moved by one
        means the receipt was printed."""
        if not isinstance(printer, PrinterBase):
            raise ArgumentTypeError(f"printer: {printer!r} is not a zorbikdf.Printer")
        encoded = _key(key)
        self._check_printer(printer)
        with printer._session() as printer_handle, self._session() as handle:
            code = self._library.zdf_journal_look(handle, printer_handle, encoded)
            if code != Result.OK:
                raise printer._failure(printer_handle, code, self._message(handle, code), key)
