"""The handle of one open printer and the way every method calls the library
with it: one call at a time per printer, its failure read right after it."""

from __future__ import annotations

import contextlib
import ctypes
import threading
from typing import Any, Iterator

from .errors import Error, LinkError, Result, error_for


def library_text(value: "bytes | None") -> str:
    """A text from the library (UTF-8) as str."""
    return (value or b"").decode("utf-8", "replace")


class PrinterBase:
    """What every group of methods of :class:`~zorbikdf.Printer` shares."""

    def __init__(self, library: ctypes.CDLL, handle: int) -> None:
        self._library = library
        self._handle: "int | None" = handle
        self._name = library_text(library.zdf_printer_name(handle))
        # The library takes no lock for a handle: two threads must not use one
        # at the same time, and a call's message must be read before the next.
        self._lock = threading.RLock()

    @property
    def name(self) -> str:
        """Where the printer is: the device path, "COMn", or "host:port"."""
        return self._name

    @property
    def closed(self) -> bool:
        """True once :meth:`close` has been called."""
        return self._handle is None

    @contextlib.contextmanager
    def _session(self) -> Iterator[int]:
        with self._lock:
            if self._handle is None:
                raise LinkError(f"the printer {self._name} is closed", Result.NOT_CONNECTED)
            yield self._handle

    def _failure(self, handle: int, code: int) -> Error:
        """The exception for a call on handle that returned code."""
        library = self._library
        message = library_text(library.zdf_error_message(handle))
        if not message:
            message = library_text(library.zdf_result_text(code))
        if code != Result.REFUSED:
            return error_for(code, message)
        # Error number 0 is one of the printer's own (an unknown command).
        printer_error = library.zdf_printer_error(handle)
        return error_for(code, message, printer_error, library_text(library.zdf_describe(printer_error)))

    def _call(self, function: str, *arguments: Any) -> None:
        """Calls a zdf function with the handle first; raises on failure."""
        entry = getattr(self._library, function)
        with self._session() as handle:
            code = entry(handle, *arguments)
            if code != Result.OK:
                raise self._failure(handle, code)
