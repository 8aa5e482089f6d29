"""Bad arguments raise an ArgumentError that names them, before anything is
sent: dfsim receives nothing but the enquiry that follows."""

from __future__ import annotations

import datetime
from decimal import Decimal

import pytest

import zorbikdf
from zorbikdf import ArgumentError, ArgumentTypeError, CardSlip, Closing, Item, Receipt


def receipt_with(*, item=None, **fields) -> Receipt:
    values = dict(items=[item or Item(name="CHLEB", quantity="2", rate="A", price=Decimal("3.50"))],
                  payment=Decimal("10.00"), cashier="KASA1")
    values.update(fields)
    return Receipt(**values)


def bread(**fields) -> Item:
    values = dict(name="CHLEB", quantity="2", rate="A", price=Decimal("3.50"))
    values.update(fields)
    return Item(**values)


# (call, exception, text the message holds); checks of the package, then the
# library's own.
CASES = {
    "float price": (lambda p: p.print_receipt(receipt_with(item=bread(price=3.5))),
                    ArgumentTypeError, "Receipt.items[0].price: 3.5 is a float"),
    "grosz fraction": (lambda p: p.print_receipt(receipt_with(item=bread(price=Decimal("3.505")))),
                       ArgumentError, "Receipt.items[0].price: 3.505 has more than two decimal places"),
    "fraction past the decimal precision": (lambda p: p.cash_in(1, Decimal("1.0000000000000000000000000001")),
                                            ArgumentError, "amount: 1.0000000000000000000000000001 has more than two"),
    "float payment": (lambda p: p.print_receipt(receipt_with(payment=10.0)),
                      ArgumentTypeError, "Receipt.payment: 10.0 is a float"),
    "text amount": (lambda p: p.cash_in(1, "5.00"), ArgumentTypeError, "amount: '5.00' is a str"),
    "float quantity": (lambda p: p.print_receipt(receipt_with(item=bread(quantity=2.0))),
                       ArgumentTypeError, "Receipt.items[0].quantity"),
    "zero character": (lambda p: p.print_receipt(receipt_with(item=bread(name="CHL\0EB"))),
                       ArgumentError, "Receipt.items[0].name: 'CHL\\x00EB' holds a zero character"),
    "two rate letters": (lambda p: p.print_receipt(receipt_with(item=bread(rate="AB"))),
                         ArgumentError, "Receipt.items[0].rate"),
    "bool number": (lambda p: p.cash_in(True, 100), ArgumentTypeError, "number: True is a bool"),
    "negative number": (lambda p: p.feed(-1), ArgumentError, "lines: -1 is out of range"),
    "number beyond 32 bits": (lambda p: p.feed(1 << 32), ArgumentError, "lines: 4294967296 is out of range"),
    "amount beyond 64 bits": (lambda p: p.cash_in(1, 1 << 63), ArgumentError, "does not fit a 64-bit"),
    "lines as one text": (lambda p: p.print_receipt(receipt_with(header_lines="ZAMÓWIENIE")),
                          ArgumentTypeError, "Receipt.header_lines"),
    "date for a clock": (lambda p: p.set_clock(datetime.date(2026, 1, 2)), ArgumentTypeError, "when"),
    "flag byte": (lambda p: p.service_set_tax_rates([2300], [256]), ArgumentError, "flags[0]: 256"),
    "item of another kind": (lambda p: p.print_receipt(receipt_with(items=[("CHLEB", "2")])),
                             ArgumentTypeError, "Receipt.items[0]"),
    # The library's checks, told as the Python attribute with amounts in zloty.
    "gross not quantity x price": (lambda p: p.print_receipt(receipt_with(item=bread(gross=Decimal("7.01")))),
                                   ArgumentError, "Receipt.items[0].gross: 7.01 zł, but 2 x 3.50 zł is 7.00 zł"),
    "payment below the total": (lambda p: p.print_receipt(receipt_with(payment=Decimal("6.99"))),
                                ArgumentError, "Receipt.payment: 6.99 zł does not cover the total 7.00 zł"),
    "total not the items": (lambda p: p.print_receipt(receipt_with(total=650)),
                            ArgumentError, "Receipt.total: 6.50 zł, but the items less the discount make 7.00 zł"),
    "discount above the items": (lambda p: p.print_receipt(receipt_with(discount=Decimal("8"), total=0)),
                                 ArgumentError, "Receipt.discount: 8.00 zł is more than the items' 7.00 zł"),
    "item discount above its gross": (lambda p: p.print_receipt(receipt_with(item=bread(discount=Decimal("7.50")))),
                                      ArgumentError, "Receipt.items[0].discount: 7.50 zł is more than the gross 7.00 zł"),
    "price wider than its field": (lambda p: p.print_receipt(receipt_with(item=bread(
                                       quantity="1", price=Decimal("42949672.95")), payment=Decimal("42949672.95"))),
                                   ArgumentError, 'Receipt.items[0].price: 42949672.95 zł goes as "42949672.95", '
                                                  "longer than the field's 10 characters"),
    "payment beyond its field": (lambda p: p.print_receipt(receipt_with(payment=Decimal("42949672.96"))),
                                 ArgumentError, "Receipt.payment: 42949672.96 zł is out of the field's range "
                                                "0.00 zł to 42949672.95 zł"),
    "negative cash": (lambda p: p.cash_in(1, Decimal("-0.01")), ArgumentError,
                      "amount: -0.01 zł is negative; the field takes no sign"),
    "name too long": (lambda p: p.print_receipt(receipt_with(item=bread(name="X" * 41))),
                      ArgumentError, "Receipt.items[0].name: 41 characters, at most 40"),
    "letter outside the code page": (lambda p: p.print_receipt(receipt_with(item=bread(name="CHLEB 中"))),
                                     ArgumentError, "Receipt.items[0].name: the character '中'"),
    "quantity that is no number": (lambda p: p.print_receipt(receipt_with(item=bread(quantity="dwa"))),
                                   ArgumentError, 'Receipt.items[0].quantity: "dwa" is no quantity above 0'),
    "closing code too long on a receipt": (lambda p: p.print_receipt(receipt_with(cashier="K" * 29)),
                                           ArgumentError, "Receipt.cashier: 29 characters, at most 28"),
    "no items": (lambda p: p.print_receipt(receipt_with(items=[])), ArgumentError, "Receipt.items: 0"),
    "quantity text": (lambda p: p.receipt_item(1, bread(quantity="dwa")), ArgumentError, "quantity"),
    "number above 255": (lambda p: p.feed(256), ArgumentError, "lines: 256 is out of range 0 to 255"),
    "fiscalisation": (lambda p: p.set_header(1, "SKLEP"), ArgumentError, "mode: 1 would fiscalise"),
    "card text too long": (lambda p: p.card(CardSlip(card_name="X" * 17)), ArgumentError, "card_name"),
    "closing code too long": (lambda p: p.receipt_close(Closing(cashier="K" * 29, payment=1, total=1)),
                              ArgumentError, "closing.cashier"),
}


@pytest.mark.parametrize("case", list(CASES))
def test_a_bad_argument_is_refused_before_anything_is_sent(case, start_dfsim, printer_on):
    call, kind, text = CASES[case]
    dfsim = start_dfsim()
    printer = printer_on(dfsim)
    before = dfsim.received()
    with pytest.raises(kind) as caught:
        call(printer)
    assert caught.value.code == zorbikdf.Result.ARGUMENT
    assert text in str(caught.value)
    # An enquiry is answered only once everything before it has been read.
    printer.enq()
    assert dfsim.received() == before + b"\x05"


def test_a_receipt_refused_by_its_checks_was_not_started(start_dfsim, printer_on):
    printer = printer_on(start_dfsim())
    with pytest.raises(ArgumentError) as caught:
        printer.print_receipt(receipt_with(payment=Decimal("1.00")))
    assert caught.value.result is not None
    assert caught.value.result.outcome == zorbikdf.Outcome.NOT_STARTED
    assert caught.value.result.step == zorbikdf.Step.CHECK


@pytest.mark.parametrize("amount, grosze", [
    (Decimal("3.50"), 350), (Decimal("3.5"), 350), (Decimal("3.500"), 350), (Decimal("-1.25"), -125),
    (Decimal("12E1"), 12000), (350, 350),
])
def test_amounts_are_taken_exactly(amount, grosze):
    # item_gross with quantity 1 hands the amount through the library as it is.
    result = zorbikdf.item_gross("1", amount)
    assert result == (Decimal(grosze).scaleb(-2) if isinstance(amount, Decimal) else grosze)
    assert type(result) is type(amount)


@pytest.mark.parametrize("quantity, price, gross", [
    ("2", Decimal("3.50"), Decimal("7.00")),
    ("0.333", Decimal("1.50"), Decimal("0.50")),   # 0.4995 rounds up
    ("0,5", 115, 58),                               # half a grosz away from zero
    (Decimal("1.25"), -2, -3),
    (3, 115, 345),
])
def test_item_gross_rounds_as_the_printer_does(quantity, price, gross):
    assert zorbikdf.item_gross(quantity, price) == gross


def test_item_gross_names_a_bad_quantity():
    with pytest.raises(ArgumentError, match='quantity: "0" is no quantity above 0'):
        zorbikdf.item_gross("0", 100)


def test_a_receipt_is_checked_before_any_printer_is_opened():
    zorbikdf.check_receipt(receipt_with())
    with pytest.raises(ArgumentError, match=r"Receipt\.items\[0\]\.gross: 7\.01 zł, but 2 x 3\.50 zł is 7\.00 zł"):
        zorbikdf.check_receipt(receipt_with(item=bread(gross=Decimal("7.01"))))
    with pytest.raises(ArgumentError, match=r"Receipt\.items\[0\]\.name"):
        zorbikdf.check_receipt(receipt_with(item=bread(name="CHLEB 中")))
