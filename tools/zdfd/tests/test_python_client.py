"""zorbikdf.Client against a running zdfd: the binding's Receipt in, its
ReceiptResult and exceptions out."""

from __future__ import annotations

import sys
from decimal import Decimal
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "bindings" / "python" / "src"))
import zorbikdf  # noqa: E402

from zdfd_process import paper_count  # noqa: E402


def sale(line: str, price: str = "3.50") -> zorbikdf.Receipt:
    return zorbikdf.Receipt(items=[zorbikdf.Item(name="CHLEB", quantity="2", rate="A", price=Decimal(price))],
                            payment=Decimal("10.00"), cashier="KASA1", header_lines=[line])


def test_a_receipt_prints_once_and_its_errors_are_the_bindings(printers, service):
    sims = printers(["a"])
    zdfd = service(sims, start=False, tokens=True)
    till = zdfd.add_token("till-1", "till", "a")
    admin = zdfd.add_token("boss", "admin")
    zdfd.start()
    client = zorbikdf.Client(f"http://127.0.0.1:{zdfd.port}", till)
    result = client.print_receipt("a", sale("C-1"), key="c-1")
    assert result.outcome == zorbikdf.Outcome.PRINTED and not result.already_printed
    assert client.print_receipt("a", sale("C-1"), key="c-1").already_printed
    assert paper_count(sims["a"], "C-1") == 1
    assert client.receipt("a", "c-1")["state"] == "printed"
    with pytest.raises(zorbikdf.KeyConflictError) as conflict:
        client.print_receipt("a", sale("C-1", price="4.00"), key="c-1")
    assert conflict.value.key == "c-1"
    with pytest.raises(zorbikdf.ArgumentError, match="/items/0/price"):
        client.print_receipt("a", sale("C-2", price="99999999.00"), key="c-2")
    with pytest.raises(zorbikdf.NoSuchKeyError):
        client.receipt("a", "c-2")
    with pytest.raises(zorbikdf.ServiceError) as forbidden:
        client.daily_report("a")
    assert forbidden.value.status == 403
    with pytest.raises(zorbikdf.ServiceError) as unknown:
        zorbikdf.Client(f"http://127.0.0.1:{zdfd.port}", "wrong").printers()
    assert unknown.value.error == "unauthorized"
    boss = zorbikdf.Client(f"http://127.0.0.1:{zdfd.port}", admin)
    boss.cash_in("a", Decimal("50.00"))
    assert boss.fiscal_status("a")["cash"] == "57.00"  # the receipt's 7.00 and the 50.00
    assert [p["id"] for p in client.printers()] == ["a"]


def test_a_refusal_and_a_dead_service(printers, service):
    sims = printers(["a"], {"a": ["--refuse-next", "16,1"]})
    zdfd = service(sims)
    client = zorbikdf.Client(f"http://127.0.0.1:{zdfd.port}")
    with pytest.raises(zorbikdf.RefusedError) as refused:
        client.print_receipt("a", sale("R-1"), key="r-1")
    assert refused.value.printer_error == 16 and refused.value.description
    assert refused.value.result.outcome == zorbikdf.Outcome.REFUSED
    assert refused.value.result.step == zorbikdf.Step.HEADER
    zdfd.stop()
    with pytest.raises(zorbikdf.LinkError):
        client.print_receipt("a", sale("R-1"), key="r-1")
