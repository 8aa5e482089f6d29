"""The extended shift report's contents."""

from __future__ import annotations

from dataclasses import dataclass
from typing import Sequence

from ._values import Amount


@dataclass
class ShiftReport:
    """The extended shift report "#f" (:meth:`Printer.report_shift_extended`).

    Three groups of lines (up to 8, 4 and 4) with amount lists of the same
    sizes (entries not given are 0), two 15-character texts, the amounts
    ``sums12`` (2) and ``sums37`` (5), and three 5-character texts.  The
    printer gives them their meaning; the library only places them.
    """

    shift: str = ""
    cashier: str = ""
    group1: Sequence[str] = ()
    group2: Sequence[str] = ()
    group3: Sequence[str] = ()
    text15: Sequence[str] = ("", "")
    sums12: Sequence[Amount] = (0, 0)
    list1: Sequence[Amount] = ()
    list2: Sequence[Amount] = ()
    list3: Sequence[Amount] = ()
    sums37: Sequence[Amount] = (0, 0, 0, 0, 0)
    text5: Sequence[str] = ("", "", "")
