"""The dataclasses of the package as the C structures of zdf.h.

A Marshal holds every buffer its structures point to, so keep it alive for
as long as the call that uses them.
"""

from __future__ import annotations

import ctypes
from typing import Any, List, Optional, Sequence

from . import _convert, _native
from .errors import ArgumentError, ArgumentTypeError
from .receipt import CardSlip, Closing, ExtendedEnd, Item, Receipt
from .reports import ShiftReport


def item_gross(library: ctypes.CDLL, quantity: bytes, price: int, item: str = "") -> int:
    """quantity x price in grosze as the printer computes it; ``item`` names
    the item whose quantity and price they are ("Receipt.items[0]"), so that
    a message names its attribute."""
    gross = _native.amount()
    if library.zdf_item_gross(quantity, price, ctypes.byref(gross)) != 0:
        reason = (library.zdf_error_message(None) or b"").decode("utf-8", "replace")
        reason = reason or "quantity x price cannot be computed"
        if not item:
            raise ArgumentError(reason)
        # The library names its own argument; the caller's is the item's attribute.
        raise ArgumentError(f"{item}.{reason}" if reason.startswith("quantity: ") else f"{item}: {reason}")
    return gross.value


def _fixed(values: Any, size: int, name: str) -> Sequence[Any]:
    if isinstance(values, (str, bytes)) or not isinstance(values, Sequence):
        raise ArgumentTypeError(f"{name}: {values!r} is not a sequence")
    if len(values) > size:
        raise ArgumentError(f"{name}: {len(values)} entries, at most {size}")
    return values


class Marshal:
    """Builds the C structures of one call and keeps what they point to."""

    def __init__(self, library: ctypes.CDLL) -> None:
        self._library = library
        self._kept: List[Any] = []

    def keep(self, value: Any) -> None:
        self._kept.append(value)

    def text_list(self, values: Any, name: str) -> "tuple[Any, int]":
        array, count = _convert.text_list(_convert.texts(values, name))
        self.keep(array)
        return array, count

    def texts(self, values: Any, size: int, name: str) -> "ctypes.Array[ctypes.c_char_p]":
        encoded = [_convert.text(v, f"{name}[{i}]") for i, v in enumerate(_fixed(values, size, name))]
        array = (ctypes.c_char_p * size)(*encoded)
        self.keep(array)
        return array

    def amounts(self, values: Any, size: int, name: str) -> "ctypes.Array[ctypes.c_longlong]":
        converted = [_convert.grosze(v, f"{name}[{i}]") for i, v in enumerate(_fixed(values, size, name))]
        array = (_native.amount * size)(*converted)
        self.keep(array)
        return array

    def item(self, item: Item, name: str) -> _native.Item:
        if not isinstance(item, Item):
            raise ArgumentTypeError(f"{name}: {item!r} is not a zorbikdf.Item")
        quantity = _convert.quantity(item.quantity, f"{name}.quantity")
        price = _convert.grosze(item.price, f"{name}.price")
        if item.gross is None:
            gross = item_gross(self._library, quantity, price, name)
        else:
            gross = _convert.grosze(item.gross, f"{name}.gross")
        return _native.Item(
            _convert.text(item.name, f"{name}.name"),
            quantity,
            _convert.rate(item.rate, f"{name}.rate"),
            price,
            gross,
            _convert.grosze(item.discount, f"{name}.discount"),
        )

    def closing(self, closing: Closing, name: str) -> _native.Closing:
        if not isinstance(closing, Closing):
            raise ArgumentTypeError(f"{name}: {closing!r} is not a zorbikdf.Closing")
        return self._closing(name, "", closing.cashier, closing.payment,
                             _convert.grosze(closing.total, f"{name}.total"), closing.discount,
                             closing.extra_lines, (closing.number, closing.number3, closing.number5))

    def _closing(self, name: str, number_prefix: str, cashier: Any, payment: Any, total: int, discount: Any,
                 extra_lines: Any, numbers: Sequence[Any]) -> _native.Closing:
        lines, count = self.text_list(extra_lines, f"{name}.extra_lines")
        number, number3, number5 = (
            _convert.unsigned(value, f"{name}.{number_prefix}{field}")
            for value, field in zip(numbers, ("number", "number3", "number5"))
        )
        return _native.Closing(
            number,
            number3,
            number5,
            _convert.text(cashier, f"{name}.cashier"),
            _convert.grosze(payment, f"{name}.payment"),
            total,
            lines,
            count,
            _convert.grosze(discount, f"{name}.discount"),
        )

    def card(self, slip: CardSlip, name: str) -> _native.CardSlip:
        if not isinstance(slip, CardSlip):
            raise ArgumentTypeError(f"{name}: {slip!r} is not a zorbikdf.CardSlip")
        fields = ("till", "cashier", "receipt_number", "party", "terminal", "card_name", "card_number",
                  "expiry_month", "expiry_year", "authorisation")
        texts = {f: _convert.text(getattr(slip, f), f"{name}.{f}") for f in fields}
        return _native.CardSlip(
            stored=1 if slip.stored else 0,
            number1=_convert.unsigned(slip.number1, f"{name}.number1"),
            number2=_convert.unsigned(slip.number2, f"{name}.number2"),
            amount=_convert.grosze(slip.amount, f"{name}.amount"),
            **texts,
        )

    def receipt(self, receipt: Receipt) -> _native.Receipt:
        if not isinstance(receipt, Receipt):
            raise ArgumentTypeError(f"receipt: {receipt!r} is not a zorbikdf.Receipt")
        items = receipt.items
        if isinstance(items, (str, bytes)) or not isinstance(items, Sequence):
            raise ArgumentTypeError(f"Receipt.items: {items!r} is not a sequence of zorbikdf.Item")
        natives = [self.item(item, f"Receipt.items[{i}]") for i, item in enumerate(items)]
        array = (_native.Item * max(len(natives), 1))(*natives)
        self.keep(array)
        discount = _convert.grosze(receipt.discount, "Receipt.discount")
        if receipt.total is None:
            total = sum(n.gross - n.discount for n in natives) - discount
        else:
            total = _convert.grosze(receipt.total, "Receipt.total")
        closing = self._closing("Receipt", "closing_", receipt.cashier, receipt.payment, total, receipt.discount,
                                receipt.extra_lines,
                                (receipt.closing_number, receipt.closing_number3, receipt.closing_number5))
        header, header_count = self.text_list(receipt.header_lines, "Receipt.header_lines")
        card: Optional[Any] = None
        if receipt.card is not None:
            card = ctypes.pointer(self.card(receipt.card, "Receipt.card"))
            self.keep(card)
        return _native.Receipt(
            header,
            header_count,
            array if natives else None,
            len(natives),
            closing,
            card,
        )

    def extended_end(self, end: ExtendedEnd) -> _native.ExtendedEnd:
        if not isinstance(end, ExtendedEnd):
            raise ArgumentTypeError(f"end: {end!r} is not a zorbikdf.ExtendedEnd")
        numbers = _fixed(end.numbers, 3, "end.numbers")
        lines, count = self.text_list(end.lines, "end.lines")
        extra = _fixed(end.extra, 7, "end.extra")
        has_extra = [0 if value is None else 1 for value in extra]
        extra_amounts = [0 if value is None else _convert.grosze(value, f"end.extra[{i}]")
                         for i, value in enumerate(extra)]
        return _native.ExtendedEnd(
            (ctypes.c_uint * 3)(*[_convert.unsigned(n, f"end.numbers[{i}]") for i, n in enumerate(numbers)]),
            _convert.text(end.cashier, "end.cashier"),
            lines,
            count,
            self.texts(end.texts, 3, "end.texts"),
            _convert.grosze(end.amount1, "end.amount1"),
            _convert.grosze(end.amount2, "end.amount2"),
            (ctypes.c_int * 7)(*has_extra),
            (_native.amount * 7)(*extra_amounts),
        )

    def shift_report(self, report: ShiftReport) -> _native.ShiftReport:
        if not isinstance(report, ShiftReport):
            raise ArgumentTypeError(f"report: {report!r} is not a zorbikdf.ShiftReport")
        group1, count1 = self.text_list(report.group1, "report.group1")
        group2, count2 = self.text_list(report.group2, "report.group2")
        group3, count3 = self.text_list(report.group3, "report.group3")
        return _native.ShiftReport(
            _convert.text(report.shift, "report.shift"),
            _convert.text(report.cashier, "report.cashier"),
            group1, count1, group2, count2, group3, count3,
            self.texts(report.text15, 2, "report.text15"),
            self.amounts(report.sums12, 2, "report.sums12"),
            self.amounts(report.list1, 8, "report.list1"),
            self.amounts(report.list2, 4, "report.list2"),
            self.amounts(report.list3, 4, "report.list3"),
            self.amounts(report.sums37, 5, "report.sums37"),
            self.texts(report.text5, 3, "report.text5"),
        )
