"""Settings, the clock, the display, the error-handling mode and the service
settings."""

from __future__ import annotations

import ctypes
import datetime
from typing import Any, Optional, Sequence

from . import _convert, _native
from ._values import Amount, Percent
from ._session import PrinterBase
from .errors import ArgumentError, ArgumentTypeError
from .status import Clock, ErrorModeReply


def _rates(rates: Any, name: str) -> "tuple[ctypes.Array[ctypes.c_uint], int]":
    if isinstance(rates, (str, bytes)) or not isinstance(rates, Sequence):
        raise ArgumentTypeError(f"{name}: {rates!r} is not a sequence of tax rates")
    values = [_convert.unsigned(_convert.hundredths_of_percent(rate, f"{name}[{i}]"), f"{name}[{i}]")
              for i, rate in enumerate(rates)]
    return (ctypes.c_uint * max(len(values), 1))(*values), len(values)


def _character(value: bytes) -> str:
    return value.decode("latin-1") if value != b"\0" else ""


class SettingsMethods(PrinterBase):
    """The settings methods of :class:`~zorbikdf.Printer`."""

    def set_header(self, mode: int, header: str) -> None:
        """Stores the receipt header ("$f"), at most 250 characters.  Mode 1
        would fiscalise the printer and is refused."""
        self._call("zdf_set_header", _convert.unsigned(mode, "mode"), _convert.text(header, "header"))

    def set_tax_rates(self, rates: Sequence[Percent]) -> None:
        """Sets 1 to 7 tax rates, for 'A' onwards: ``Decimal`` percent
        (``Decimal("23")``) or ``int`` hundredths of a percent (2300)."""
        values, count = _rates(rates, "rates")
        self._call("zdf_set_tax_rates", values, count)

    def set_clock(self, when: datetime.datetime) -> None:
        """Sets the printer's clock."""
        self._call("zdf_set_clock", ctypes.byref(_convert.date_time(when, "when")))

    def get_clock(self) -> Clock:
        """The printer's clock ("#c")."""
        now = _native.DateTime()
        self._call("zdf_get_clock", ctypes.byref(now))
        return Clock(now.year, now.month, now.day, now.hour, now.minute)

    def feed(self, lines: int) -> None:
        """Feeds 0 to 255 lines of paper."""
        self._call("zdf_feed", _convert.unsigned(lines, "lines"))

    def display_text(self, type: int, text: str = "") -> None:  # noqa: A002 (the name of zdf.h)
        """A display command of type ``type`` (0 to 255); types 2 and 5 show
        ``text`` (at most 248 characters), the others send none."""
        self._call("zdf_display_text", _convert.unsigned(type, "type"), _convert.text(text, "text"))

    def display_amount(self, amount: Amount) -> None:
        """Shows an amount on the display."""
        self._call("zdf_display_amount", _convert.grosze(amount, "amount"))

    def display_clear(self) -> None:
        """Clears the display."""
        self._call("zdf_display_clear")

    def md(self, on: bool) -> None:
        """The two "#x" commands: ``on`` sends "0#x", off "1#x"."""
        self._call("zdf_md", 1 if on else 0)

    def set_error_mode(self, mode: int) -> None:
        """Sets the printer's error-handling mode (0 to 255), reading no reply."""
        self._call("zdf_set_error_mode", _convert.unsigned(mode, "mode"))

    def error_mode_query(self, mode: int) -> Optional[ErrorModeReply]:
        """Sets the error-handling mode and reads its reply: ``None`` for modes
        0 and 1, which get none."""
        number = ctypes.c_uint()
        status1 = ctypes.c_char()
        status2 = ctypes.c_char()
        asked = _convert.unsigned(mode, "mode")
        self._call("zdf_error_mode_query", asked, ctypes.byref(number), ctypes.byref(status1), ctypes.byref(status2))
        if asked < 2:
            return None
        return ErrorModeReply(number.value, _character(status1.value), _character(status2.value))

    def error_status_read(self) -> ErrorModeReply:
        """Reads one error-handling-mode reply without sending anything."""
        number = ctypes.c_uint()
        status1 = ctypes.c_char()
        status2 = ctypes.c_char()
        self._call("zdf_error_status_read", ctypes.byref(number), ctypes.byref(status1), ctypes.byref(status2))
        return ErrorModeReply(number.value, _character(status1.value), _character(status2.value))

    def service_set_clock(self, when: datetime.datetime) -> None:
        """The service setting of the clock."""
        self._call("zdf_service_set_clock", ctypes.byref(_convert.date_time(when, "when")))

    def service_set_nip(self, number: int, nip: str) -> None:
        """Stores the NIP, at most 13 characters."""
        self._call("zdf_service_set_nip", _convert.unsigned(number, "number"), _convert.text(nip, "nip"))

    def service_set_nu(self, number: int, text1: str, text2: str, text3: str) -> None:
        """The "$u" texts, at most 3, 8 and 8 characters."""
        self._call("zdf_service_set_nu", _convert.unsigned(number, "number"), _convert.text(text1, "text1"),
                   _convert.text(text2, "text2"), _convert.text(text3, "text3"))

    def service_set_tax_rates(self, rates: Sequence[Percent], flags: Sequence[int]) -> None:
        """The service setting of 1 to 7 tax rates, each with its flag byte
        (0 to 255)."""
        values, count = _rates(rates, "rates")
        if isinstance(flags, (str, bytes)) or not isinstance(flags, Sequence):
            raise ArgumentTypeError(f"flags: {flags!r} is not a sequence of numbers")
        if len(flags) != count:
            raise ArgumentError(f"flags: {len(flags)} flags for {count} rates")
        flag_bytes = [_convert.unsigned(flag, f"flags[{i}]") for i, flag in enumerate(flags)]
        for i, flag in enumerate(flag_bytes):
            if flag > 255:
                raise ArgumentError(f"flags[{i}]: {flag} is out of range 0 to 255")
        self._call("zdf_service_set_tax_rates", values, (ctypes.c_ubyte * max(count, 1))(*flag_bytes), count)
