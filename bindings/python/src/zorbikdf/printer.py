"""A fiscal printer: opening and closing it, its options and its serial line."""

from __future__ import annotations

import ctypes
import enum
import os
import weakref
from types import TracebackType
from typing import Any, Callable, Optional, Type, Union

from . import _convert, _library, _native
from ._queries import QueryMethods
from ._receipts import ReceiptMethods
from ._reports import ReportMethods
from ._session import library_text
from ._settings import SettingsMethods
from .errors import ArgumentTypeError, Result, error_for

LibraryPath = Optional[Union[str, "os.PathLike[str]"]]


class Codepage(enum.IntEnum):
    """The printer's code page, into which every text is converted."""

    WINDOWS_1250 = 0
    MAZOVIA = 1


class TraceDirection(enum.IntEnum):
    """Which way the bytes of a trace went."""

    WRITTEN = 0
    READ = 1


Trace = Callable[[TraceDirection, int, bytes], None]
"""A frame trace: called with the direction, the time in microseconds of the
system's real-time clock, and the bytes."""


def _opened(library: ctypes.CDLL, code: int, handle: ctypes.c_void_p) -> "Printer":
    if code != Result.OK or not handle.value:
        # On a failed open the message belongs to the calling thread.
        message = library_text(library.zdf_error_message(None)) or library_text(library.zdf_result_text(code))
        raise error_for(code, message)
    return Printer(library, handle.value)


class Printer(ReceiptMethods, ReportMethods, SettingsMethods, QueryMethods):
    """One open fiscal printer.

    Open it with :meth:`serial`, :meth:`tcp` or :meth:`from_ini`, preferably
    in a ``with`` block, which closes it.  Every command and query of the
    library is a method; each raises a subclass of :class:`zorbikdf.Error`
    when it fails.  Texts are ``str``; amounts are ``int`` grosze or
    ``decimal.Decimal`` zloty with at most two places (a ``float`` is
    refused).  Methods take the arguments of their zdf.h function in the same
    order.

    Two printers may be used at the same time from two threads; one printer
    runs one call at a time (a second thread waits for the first).
    """

    def __init__(self, library: ctypes.CDLL, handle: int) -> None:
        """Wraps an open handle; use :meth:`serial`, :meth:`tcp` or
        :meth:`from_ini` instead."""
        super().__init__(library, handle)
        self._closer = weakref.finalize(self, library.zdf_close, handle)
        self._trace: Any = None

    @classmethod
    def serial(cls, device: Union[str, "os.PathLike[str]"], read_timeout_ms: int = 0,
               write_timeout_ms: int = 0, *, library: LibraryPath = None) -> "Printer":
        """Opens the printer on a serial device such as ``/dev/ttyUSB0``.

        A time-out of 0 is the library's default.  ``library`` is the path of
        libzorbikdf when it is not the default one.  Raises
        :class:`LinkError` when the device cannot be opened or the printer does
        not answer.
        """
        lib = _library.library(library)
        path = _convert.text(os.fspath(device) if isinstance(device, os.PathLike) else device, "device")
        read_ms = _convert.unsigned(read_timeout_ms, "read_timeout_ms")
        write_ms = _convert.unsigned(write_timeout_ms, "write_timeout_ms")
        handle = ctypes.c_void_p()
        code = lib.zdf_open_serial(path, read_ms, write_ms, ctypes.byref(handle))
        return _opened(lib, code, handle)

    @classmethod
    def tcp(cls, host: str, port: int, read_timeout_ms: int = 0, write_timeout_ms: int = 0, *,
            library: LibraryPath = None) -> "Printer":
        """Opens the printer behind a raw-TCP serial-port server at
        ``host:port``; a time-out of 0 is 5000 ms."""
        lib = _library.library(library)
        name = _convert.text(host, "host")
        number = _convert.unsigned(port, "port")
        read_ms = _convert.unsigned(read_timeout_ms, "read_timeout_ms")
        write_ms = _convert.unsigned(write_timeout_ms, "write_timeout_ms")
        handle = ctypes.c_void_p()
        code = lib.zdf_open_tcp(name, number, read_ms, write_ms, ctypes.byref(handle))
        return _opened(lib, code, handle)

    @classmethod
    def from_ini(cls, port: int, *, library: LibraryPath = None) -> "Printer":
        """Opens port ``port`` (COMn) as ZORBIKDF.INI configures it (the
        environment variable ``ZORBIKDF_INI`` may name the file)."""
        lib = _library.library(library)
        number = _convert.signed(port, "port")
        handle = ctypes.c_void_p()
        code = lib.zdf_open_ini(number, ctypes.byref(handle))
        return _opened(lib, code, handle)

    def close(self) -> None:
        """Puts the port back and frees the handle; closing twice is harmless."""
        with self._lock:
            self._handle = None
            self._closer()

    def __enter__(self) -> "Printer":
        return self

    def __exit__(self, kind: Optional[Type[BaseException]], value: Optional[BaseException],
                 traceback: Optional[TracebackType]) -> None:
        self.close()

    def __repr__(self) -> str:
        state = "closed" if self.closed else "open"
        return f"<zorbikdf.Printer {self.name} {state}>"

    def set_codepage(self, codepage: Codepage) -> None:
        """The code page the printer's texts are converted to."""
        if not isinstance(codepage, Codepage):
            raise ArgumentTypeError(f"codepage: {codepage!r} is not a zorbikdf.Codepage")
        self._call("zdf_set_codepage", int(codepage))

    def set_verdicts(self, on: bool) -> None:
        """When on, every command is followed by the printer's verdict, and a
        refused command raises :class:`RefusedError`.  Off by default."""
        self._call("zdf_set_verdicts", 1 if on else 0)

    def set_call_deadline(self, deadline_ms: int) -> None:
        """The longest a query may take to read its whole reply (0: four read
        time-outs)."""
        self._call("zdf_set_call_deadline", _convert.unsigned(deadline_ms, "deadline_ms"))

    def set_trace(self, trace: Optional[Trace]) -> None:
        """Calls ``trace(direction, time_us, data)`` for every block of bytes
        written to the printer and read from it, on the calling thread before
        the call returns; ``None`` turns it off.  The trace must not use the
        printer; an exception it raises is reported by ctypes and ignored."""
        if trace is None:
            self._call("zdf_set_trace", _native.trace_fn(0), None)  # NULL: no trace
            self._trace = None
            return
        if not callable(trace):
            raise ArgumentTypeError(f"trace: {trace!r} is not callable")
        callback: Trace = trace

        def hook(context: Any, direction: int, time_us: int, data: Any, count: int) -> None:
            callback(TraceDirection(direction), time_us, ctypes.string_at(data, count))

        native = _native.trace_fn(hook)
        self._call("zdf_set_trace", native, None)
        # The library keeps the pointer: so must Python keep the function.
        self._trace = native

    def clear_input(self) -> None:
        """Drops unread input of the serial line (:class:`UnsupportedError`
        on TCP)."""
        self._call("zdf_clear_input")

    def clear_output(self) -> None:
        """Drops unsent output of the serial line (:class:`UnsupportedError`
        on TCP)."""
        self._call("zdf_clear_output")

    def set_read_timeouts(self, constant_ms: int, multiplier_ms: int) -> None:
        """The serial line's total read time-out: constant plus multiplier
        per byte, until the printer is closed."""
        self._call("zdf_set_read_timeouts", _convert.unsigned(constant_ms, "constant_ms"),
                   _convert.unsigned(multiplier_ms, "multiplier_ms"))
