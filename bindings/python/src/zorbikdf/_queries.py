"""The printer's queries, its verdicts and a raw command."""

from __future__ import annotations

import ctypes
from typing import Optional

from . import _convert, _native
from ._session import PrinterBase, library_text
from .status import FiscalStatus, Identity

_RAW_REPLY_SIZE = 1024


class QueryMethods(PrinterBase):
    """The query methods of :class:`~zorbikdf.Printer`."""

    def identity(self) -> Identity:
        """The printer's model and version ("#v")."""
        native = _native.Identity()
        self._call("zdf_identity_query", ctypes.byref(native))
        return Identity(library_text(native.type), library_text(native.version))

    def fiscal_status(self) -> FiscalStatus:
        """The decoded fiscal status ("#s")."""
        native = _native.FiscalStatus()
        self._call("zdf_fiscal_status_query", ctypes.byref(native))
        n = native.rate_count
        return FiscalStatus(
            fields=tuple(native.fields),
            rates=tuple(_convert.percent(native.rates[i]) for i in range(n)),
            totals=tuple(_convert.zloty(native.totals[i]) for i in range(n)),
            total=_convert.zloty(native.totals[n]),
            counter=native.counter,
            cash=_convert.zloty(native.cash),
            final_text=library_text(native.final_text),
        )

    def fiscal_status_raw(self) -> bytes:
        """The raw "#s" reply, as the printer sent it."""
        buffer = (ctypes.c_ubyte * 258)()
        length = ctypes.c_size_t()
        self._call("zdf_fiscal_status_raw", buffer, ctypes.sizeof(buffer), ctypes.byref(length))
        return bytes(buffer[: length.value])

    def enq(self) -> int:
        """ENQ: the printer's status nibble (0 to 15)."""
        status = ctypes.c_uint()
        self._call("zdf_enq", ctypes.byref(status))
        return status.value

    def dle(self) -> int:
        """DLE: the byte the printer returns."""
        status = ctypes.c_uint()
        self._call("zdf_dle", ctypes.byref(status))
        return status.value

    def bel(self) -> None:
        """Sends BEL."""
        self._call("zdf_bel")

    def can(self) -> None:
        """Sends CAN."""
        self._call("zdf_can")

    def verdict(self) -> None:
        """The printer's verdict on the last command: returns when it was
        executed, raises :class:`RefusedError` with its error number when not."""
        self._call("zdf_verdict")

    def error_number(self) -> int:
        """The printer's last error number ("#n")."""
        number = ctypes.c_int()
        self._call("zdf_error_number", ctypes.byref(number))
        return number.value

    def raw(self, payload: str, reply: bool = False) -> Optional[bytes]:
        """Frames ``payload`` as a command and sends it; with ``reply``, reads
        one reply frame and returns its raw bytes."""
        encoded = _convert.text(payload, "payload")
        if not reply:
            self._call("zdf_raw", encoded, None, 0, None)
            return None
        buffer = (ctypes.c_ubyte * _RAW_REPLY_SIZE)()
        length = ctypes.c_size_t()
        self._call("zdf_raw", encoded, buffer, ctypes.sizeof(buffer), ctypes.byref(length))
        return bytes(buffer[: length.value])
