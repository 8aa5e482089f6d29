"""Receipts through dfsim: printed and read back from its paper, refused
with the printer's error number, and the outcome that cannot be known."""

from __future__ import annotations

from decimal import Decimal

import pytest

import zorbikdf
from conftest import bread_receipt
from zorbikdf import CardSlip, Item, Outcome, Receipt, Step


def test_a_receipt_is_printed_with_what_it_holds(start_dfsim, printer_on, link):
    dfsim = start_dfsim("--clock", "2026-12-22T10:20:00", link=link)
    printer = printer_on(dfsim)
    receipt = Receipt(
        header_lines=["ZAMÓWIENIE 17"],
        items=[
            Item(name="HERBATA", quantity=3, rate="A", price=115),
            Item(name="CHLEB ŻYTNI", quantity="2", rate="A", price=Decimal("3.50"), discount=Decimal("0.50")),
            Item(name="MLEKO", quantity=Decimal("0.5"), rate="B", price=Decimal("4.58"), gross=Decimal("2.29")),
        ],
        discount=Decimal("1.00"),
        payment=Decimal("20.00"),
        cashier="KASA 1",
        extra_lines=["DZIĘKUJEMY"],
        card=CardSlip(card_name="VISA", amount=Decimal("11.24")),
    )
    result = printer.print_receipt(receipt)
    assert result.outcome == Outcome.PRINTED
    assert result.card_error is None
    paper = dfsim.paper()
    for line in ["            ZAMÓWIENIE 17\n", "CHLEB ŻYTNI\n", "  0.5 x 4,58                      2,29 B\n",
                 "Rabat                              -1,00\n", "SUMA PLN                           11,24\n",
                 "Reszta                              8,76\n", "DZIĘKUJEMY\n", "PŁATNOŚĆ KARTĄ\n",
                 "Karta                               VISA\n"]:
        assert line in paper
    status = printer.fiscal_status()
    assert status.counter == 1
    assert status.total == Decimal("11.24")
    assert status.totals[:2] == (Decimal("9.14"), Decimal("2.10"))


def test_gross_and_total_are_computed_when_absent(start_dfsim, printer_on):
    dfsim = start_dfsim()
    printer = printer_on(dfsim)
    assert printer.print_receipt(bread_receipt()).outcome == Outcome.PRINTED
    paper = dfsim.paper()
    assert "  2 x 3,50                        7,00 A\n" in paper
    assert "SUMA PLN                            7,00\n" in paper
    assert "Reszta                              3,00\n" in paper


def test_a_refused_item_raises_with_the_printers_number_and_cancels(start_dfsim, printer_on, link):
    # The connection's cancel and the header go through; the item is refused.
    dfsim = start_dfsim("--refuse-next", "20,2", link=link)
    printer = printer_on(dfsim)
    with pytest.raises(zorbikdf.RefusedError) as caught:
        printer.print_receipt(bread_receipt())
    error = caught.value
    assert error.printer_error == 20
    assert error.description == zorbikdf.describe(20)
    assert error.description.startswith("Błąd wartości BRUTTO albo RABAT")
    assert f'the printer refused "$l" (item line 1): error 20: {error.description}' in str(error)
    assert error.result is not None
    assert (error.result.outcome, error.result.step, error.result.item) == (Outcome.REFUSED, Step.ITEM, 0)
    assert error.result.printer_error == 20
    paper = dfsim.paper()
    assert "PARAGON ANULOWANY" in paper
    assert "SUMA PLN" not in paper


def test_a_refused_command_raises_when_verdicts_are_on(start_dfsim, printer_on):
    dfsim = start_dfsim()
    printer = printer_on(dfsim)
    line = Item(name="CHLEB", quantity="1", rate="A", price=100)
    printer.receipt_item(1, line)  # without verdicts a command is done once written
    with pytest.raises(zorbikdf.RefusedError) as caught:
        printer.verdict()
    assert caught.value.printer_error == 21
    printer.set_verdicts(True)
    with pytest.raises(zorbikdf.RefusedError) as caught:
        printer.receipt_item(1, line)
    assert caught.value.printer_error == 21
    assert caught.value.description == "Sekwencja odebrana przez drukarkę przy wyłączonym trybie transakcji"
    printer.receipt_begin(1)
    printer.receipt_item(1, line)
    with pytest.raises(zorbikdf.RefusedError) as caught:
        printer.receipt_close(zorbikdf.Closing(cashier="K1", payment=99, total=100))
    assert caught.value.printer_error == 26
    printer.receipt_close(zorbikdf.Closing(cashier="K1", payment=100, total=100))
    assert dfsim.paper().count("SUMA PLN                            1,00\n") == 1


def bytes_of_one_receipt(start_dfsim, printer_on, link) -> int:
    """How many bytes the till sends from its connection to the verdict
    enquiry after the closing (the fiscal status query that confirms the
    closing follows it, the last bytes of a receipt)."""
    dfsim = start_dfsim(link=link)
    printer_on(dfsim).print_receipt(bread_receipt())
    received = dfsim.received()
    confirmation = b"\x05\x1bP0#s\x1b\\"
    assert received.endswith(confirmation)
    return len(received) - len(confirmation) + 1


def test_a_closing_without_its_verdict_is_an_unknown_outcome_never_sent_again(start_dfsim, printer_on, link):
    # The link goes down right after the enquiry that follows the closing:
    # the printer took the closing, the till cannot know.
    through = str(bytes_of_one_receipt(start_dfsim, printer_on, link))
    fault = "--close-after" if link == "tcp" else "--hangup-after"
    dfsim = start_dfsim(fault, through, link=link)
    printer = printer_on(dfsim)
    with pytest.raises(zorbikdf.UnknownOutcomeError) as caught:
        printer.print_receipt(bread_receipt())
    error = caught.value
    assert not isinstance(error, zorbikdf.LinkError)
    assert error.code == zorbikdf.Result.NO_REPLY
    assert "check the printer before printing again" in str(error)
    assert error.result is not None
    assert (error.result.outcome, error.result.step) == (Outcome.UNKNOWN, Step.CLOSING)
    assert dfsim.paper().count("SUMA PLN") == 1
    assert dfsim.received().count(b"$eKASA1\r") == 1


def test_a_failed_card_slip_leaves_the_receipt_printed(start_dfsim, printer_on):
    # Cancel, header, item and closing go through; the card slip is refused.
    dfsim = start_dfsim("--refuse-next", "41,4")
    printer = printer_on(dfsim)
    receipt = bread_receipt()
    receipt.card = CardSlip(card_name="VISA", amount=Decimal("7.00"))
    result = printer.print_receipt(receipt)
    assert (result.outcome, result.step) == (Outcome.PRINTED, Step.CARD)
    assert isinstance(result.card_error, zorbikdf.RefusedError)
    assert result.card_error.printer_error == 41
    assert "the receipt itself was printed" in str(result.card_error)
    assert dfsim.paper().count("SUMA PLN") == 1


def test_a_printer_gone_before_the_header_has_printed_nothing(start_dfsim, printer_on, link):
    dfsim = start_dfsim(link=link)
    printer = printer_on(dfsim)
    dfsim.stop()
    with pytest.raises(zorbikdf.LinkError) as caught:
        printer.print_receipt(bread_receipt())
    assert caught.value.result is not None
    assert (caught.value.result.outcome, caught.value.result.step) == (Outcome.NOT_STARTED, Step.HEADER)
