"""Reports, cashiers and cash."""

from __future__ import annotations

import ctypes
import datetime
from typing import Optional

from . import _convert
from ._values import Amount
from ._marshal import Marshal
from ._session import PrinterBase
from .reports import ShiftReport


class ReportMethods(PrinterBase):
    """The report, cashier and cash methods of :class:`~zorbikdf.Printer`."""

    def report_daily(self, date: Optional[datetime.date] = None) -> None:
        """The daily report, for ``date`` when given."""
        if date is None:
            self._call("zdf_report_daily")
            return
        self._call("zdf_report_daily_for", ctypes.byref(_convert.date(date, "date")))

    def report_periodic(self, start: datetime.date, end: datetime.date, full: bool = False) -> None:
        """The periodic report from ``start`` to ``end``: the full kind when
        ``full``, else the summary."""
        first = _convert.date(start, "start")
        last = _convert.date(end, "end")
        self._call("zdf_report_periodic", ctypes.byref(first), ctypes.byref(last), 1 if full else 0)

    def report_shift(self, number: int, shift: str, cashier: str) -> None:
        """A cashier's shift report ("#k")."""
        self._call("zdf_report_shift", _convert.unsigned(number, "number"), _convert.text(shift, "shift"),
                   _convert.text(cashier, "cashier"))

    def report_lines_begin(self) -> None:
        """Begins the line-by-line report ("#b")."""
        self._call("zdf_report_lines_begin")

    def report_line(self, first: str, second: str = "") -> None:
        """One line of the line-by-line report (the two texts together at most
        122 characters)."""
        self._call("zdf_report_line", _convert.text(first, "first"), _convert.text(second, "second"))

    def report_lines_end(self) -> None:
        """Ends the line-by-line report."""
        self._call("zdf_report_lines_end")

    def report_shift_extended(self, report: ShiftReport) -> None:
        """The extended shift report ("#f")."""
        marshal = Marshal(self._library)
        native = marshal.shift_report(report)
        self._call("zdf_report_shift_extended", ctypes.byref(native))

    def cashier_login(self, number: int, cashier: str, code: str = "") -> None:
        """Logs a cashier in ("#p"): name at most 32 characters, code 8."""
        self._call("zdf_cashier_login", _convert.unsigned(number, "number"), _convert.text(cashier, "cashier"),
                   _convert.text(code, "code"))

    def cashier_logout(self, number: int, cashier: str, code: str = "") -> None:
        """Logs a cashier out ("#q")."""
        self._call("zdf_cashier_logout", _convert.unsigned(number, "number"), _convert.text(cashier, "cashier"),
                   _convert.text(code, "code"))

    def cash_in(self, number: int, amount: Amount) -> None:
        """Cash paid into the till ("#i")."""
        self._call("zdf_cash_in", _convert.unsigned(number, "number"), _convert.grosze(amount, "amount"))

    def cash_out(self, number: int, amount: Amount) -> None:
        """Cash taken out of the till ("#d")."""
        self._call("zdf_cash_out", _convert.unsigned(number, "number"), _convert.grosze(amount, "amount"))

    def cash_status(self, number: int) -> None:
        """Prints the cash status ("#t")."""
        self._call("zdf_cash_status", _convert.unsigned(number, "number"))

    def cash_store(self, amount: Amount) -> None:
        """The "#z" command with an amount."""
        self._call("zdf_cash_store", _convert.grosze(amount, "amount"))

    def packaging(self, number: int, text: str) -> None:
        """The "#w" command with a text of at most 20 characters."""
        self._call("zdf_packaging", _convert.unsigned(number, "number"), _convert.text(text, "text"))
