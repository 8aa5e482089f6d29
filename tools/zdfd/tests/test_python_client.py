"""zorbikdf.Client against a running zdfd: the binding's Receipt in, its
ReceiptResult and exceptions out."""

from __future__ import annotations

import ssl
import sys
from decimal import Decimal
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "bindings" / "python" / "src"))
import zorbikdf  # noqa: E402

from tls_pair import make_pair  # noqa: E402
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


def test_over_https_the_client_trusts_only_what_it_is_given(tmp_path, printers, service, capsys):
    sims = printers(["a"])
    certificate, key = make_pair(tmp_path, "zdfd")
    zdfd = service(sims, tls=(certificate, key))
    url = f"https://127.0.0.1:{zdfd.port}"
    by_file = zorbikdf.Client(url, cafile=certificate)
    assert by_file.print_receipt("a", sale("S-1"), key="s-1").outcome == zorbikdf.Outcome.PRINTED
    by_context = zorbikdf.Client(url, context=ssl.create_default_context(cafile=str(certificate)))
    assert by_context.receipt("a", "s-1")["state"] == "printed"

    stranger, _ = make_pair(tmp_path, "stranger")
    for untrusting in (zorbikdf.Client(url, cafile=stranger), zorbikdf.Client(url)):
        with pytest.raises(zorbikdf.CertificateError, match=f"the certificate of {url} did not verify"):
            untrusting.print_receipt("a", sale("S-2"), key="s-2")
    assert paper_count(sims["a"], "S-1") == 1 and paper_count(sims["a"], "S-2") == 0
    with pytest.raises(zorbikdf.NoSuchKeyError):
        by_file.receipt("a", "s-2")
    assert capsys.readouterr() == ("", "")


@pytest.mark.parametrize("url, options, says", [
    ("ftp://127.0.0.1:1", {}, "url: ftp://127.0.0.1:1 is not http://HOST:PORT or https://HOST:PORT"),
    ("http://127.0.0.1:1", {"cafile": "ca.pem"}, "url: http://127.0.0.1:1 is plain HTTP"),
    ("https://127.0.0.1:1", {"cafile": "missing.pem"}, "cafile: missing.pem cannot be used"),
    ("https://127.0.0.1:1", {"cafile": "ca.pem", "context": ssl.create_default_context()}, "give one of them"),
])
def test_a_client_that_cannot_be_made_says_which_argument(url, options, says):
    with pytest.raises(zorbikdf.ArgumentError, match=says):
        zorbikdf.Client(url, **options)
