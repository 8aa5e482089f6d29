"""Receipts through the service: at most once under a key, the outcome kept
in the journal, and a receipt that is no receipt refused before anything is
sent."""

from __future__ import annotations

import time

import pytest

from zdfd_process import paper_count, receipt


def post(zdfd, printer, key, body, wait=None, **options):
    headers = {"Idempotency-Key": key} if key is not None else {}
    query = f"?wait={wait}" if wait is not None else ""
    return zdfd.call("POST", f"/v1/printers/{printer}/receipts{query}", body, headers=headers, **options)


def test_the_same_key_twice_prints_once_and_a_different_receipt_under_it_is_a_conflict(printers, service):
    sims = printers(["a", "b"])
    zdfd = service(sims)
    first = post(zdfd, "a", "k-1", receipt("K-1"))
    assert first.status == 200 and first.body["state"] == "printed" and first.body["already"] is False
    again = post(zdfd, "a", "k-1", receipt("K-1"))
    assert again.status == 200 and again.body["already"] is True
    other = post(zdfd, "a", "k-1", receipt("K-1", price="4.00"))
    assert other.status == 409 and other.body["error"] == "key-conflict"
    # The same key on another printer is another receipt.
    elsewhere = post(zdfd, "b", "k-1", receipt("K-1"))
    assert elsewhere.status == 200 and elsewhere.body["already"] is False
    assert paper_count(sims["a"], "K-1") == 1
    assert paper_count(sims["b"], "K-1") == 1
    stored = zdfd.call("GET", "/v1/printers/a/receipts/k-1")
    assert stored.status == 200 and stored.body["state"] == "printed" and stored.body["total"] == "7.00"
    assert [s["step"] for s in stored.body["steps"] if s["phase"] == "verdict"][:2] == ["header", "item"]
    log = zdfd.log()
    assert 'job printer="a" kind=receipt key="k-1" status=200 outcome="printed"' in log
    assert 'method=POST target="/v1/printers/a/receipts" status=409 printer="a" key="k-1"' in log


@pytest.mark.parametrize("body, pointer", [
    ({"items": [{"name": "CHLEB", "quantity": "1", "rate": "A", "price": 3.5}], "payment": "5.00"}, "/items/0/price"),
    ({"items": [{"name": "CHLEB", "quantity": "1", "rate": "Q", "price": "3.50"}], "payment": "5.00"}, "/items/0/rate"),
    ({"items": [], "payment": "5.00"}, "/items"),
    ({"items": [{"name": "CHLEB", "quantity": "1", "rate": "A", "price": "3.50"}], "total": "9.99"}, "/total"),
    ({"items": [{"name": "CHLEB", "quantity": "2", "rate": "A", "price": "3.50", "gross": "7.10"}]},
     "/items/0/gross"),
])
def test_a_receipt_that_is_wrong_names_its_field_and_sends_nothing(printers, service, body, pointer):
    sims = printers(["a"])
    zdfd = service(sims)
    zdfd.wait_status("a")
    sent_before = sims["a"].received()
    answer = post(zdfd, "a", "bad", body)
    assert answer.status == 400, answer
    assert answer.body["pointer"] == pointer, answer.body
    assert pointer in answer.body["message"]
    assert sims["a"].received() == sent_before
    assert zdfd.call("GET", "/v1/printers/a/receipts/bad").status == 404


@pytest.mark.parametrize("headers, raw, error", [
    ({}, b'{"items": []}', "bad-key"),
    ({"Idempotency-Key": "a/b"}, b"{}", "bad-key"),
    ({"Idempotency-Key": "x" * 96}, b"{}", "bad-key"),
    ({"Idempotency-Key": "k"}, b'{"items": [', "bad-json"),
    # A number no double holds: once a request that ended the service.
    ({"Idempotency-Key": "k"}, b'{"items": [], "number": 4E999}', "bad-json"),
])
def test_a_request_without_a_usable_key_or_json_is_refused(printers, service, headers, raw, error):
    zdfd = service(printers(["a"]))
    answer = zdfd.call("POST", "/v1/printers/a/receipts", headers=headers, raw=raw)
    assert answer.status == 400 and answer.body["error"] == error, answer
    assert zdfd.call("GET", "/v1/health").status == 200


def test_unknown_printer_and_paths(printers, service):
    zdfd = service(printers(["a"]))
    assert zdfd.call("POST", "/v1/printers/zz/receipts", receipt("X"),
                     headers={"Idempotency-Key": "k"}).body["error"] == "no-such-printer"
    assert zdfd.call("GET", "/v1/printers/a/nothing").status == 404
    assert zdfd.call("DELETE", "/v1/printers/a").status == 405
    assert zdfd.call("GET", "/v1/printers/a/receipts/none").status == 404


def test_a_short_wait_answers_202_with_the_place_of_the_outcome(printers, service):
    sims = printers(["a"], {"a": ["--baud", "9600"]})
    zdfd = service(sims)
    zdfd.wait_status("a")
    answer = post(zdfd, "a", "slow-1", receipt("SLOW-1"), wait=0)
    assert answer.status == 202, answer
    assert answer.headers["location"] == "/v1/printers/a/receipts/slow-1"
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        stored = zdfd.call("GET", answer.headers["location"])
        if stored.status == 200 and stored.body["state"] == "printed":
            break
        time.sleep(0.05)
    assert stored.body["state"] == "printed"
    assert paper_count(sims["a"], "SLOW-1") == 1
    assert post(zdfd, "a", "slow-1", receipt("SLOW-1"), wait="abc").status == 400


def test_a_refusal_tells_the_step_and_the_printers_error_in_polish(printers, service):
    # Let the connection's cancel and the status query through, then refuse
    # the receipt's header.
    sims = printers(["a"], {"a": ["--refuse-next", "16,1"]})
    zdfd = service(sims)
    answer = post(zdfd, "a", "r-1", receipt("R-1"))
    assert answer.status == 422, answer
    assert answer.body["state"] == "refused"
    assert answer.body["printer_error"] == 16 and answer.body["printer_error_text"]
    assert paper_count(sims["a"], "R-1") == 0
    assert zdfd.call("GET", "/v1/printers/a/receipts/r-1").body["state"] == "refused"
    # Refused is printable again under the same key.
    assert post(zdfd, "a", "r-1", receipt("R-1")).body["state"] == "printed"
    assert paper_count(sims["a"], "R-1") == 1


def closing_end(received: bytes) -> int:
    """The byte count up to the end of the receipt's closing frame."""
    at = received.rindex(b"$e")
    return received.index(b"\x1b\\", at) + 2


def test_a_lost_verdict_is_in_doubt_until_resolved(printers, service, tmp_path):
    # A probe finds how many bytes the service sends up to the closing; a
    # second printer then drops the connection right after them, so the
    # closing's verdict is lost while the receipt is on the paper.
    probe = printers(["p"])
    zdfd = service({"a": probe["p"]})
    assert post(zdfd, "a", "d-1", receipt("D-1")).status == 200
    zdfd.stop()
    cut = closing_end(probe["p"].received())

    sims = printers(["a"], {"a": ["--close-after", str(cut)]})
    zdfd = service(sims)
    doubt = post(zdfd, "a", "d-1", receipt("D-1"))
    assert doubt.status == 409 and doubt.body["state"] == "in-doubt", doubt
    assert paper_count(sims["a"], "D-1") == 1
    retry = post(zdfd, "a", "d-1", receipt("D-1"))
    assert retry.status == 409 and retry.body["state"] == "in-doubt"
    listed = zdfd.call("GET", "/v1/printers/a/receipts?state=in-doubt")
    assert [r["key"] for r in listed.body["receipts"]] == ["d-1"]
    today = time.strftime("%Y-%m-%d")
    assert [r["key"] for r in zdfd.call("GET", f"/v1/printers/a/receipts?day={today}").body["receipts"]] == ["d-1"]
    assert zdfd.call("GET", "/v1/printers/a/receipts?day=2001-01-01").body["receipts"] == []
    resolved = zdfd.call("POST", "/v1/printers/a/receipts/d-1/resolve", {"printed": True})
    assert resolved.status == 200 and resolved.body["state"] == "printed", resolved
    again = zdfd.call("POST", "/v1/printers/a/receipts/d-1/resolve", {"printed": False})
    assert again.status == 409 and again.body["error"] == "not-in-doubt"
    after = post(zdfd, "a", "d-1", receipt("D-1"))
    assert after.status == 200 and after.body["already"] is True
    assert paper_count(sims["a"], "D-1") == 1
    assert zdfd.call("GET", "/v1/printers/a/receipts/d-1").body["state"] == "printed"
    assert zdfd.call("POST", "/v1/printers/a/receipts/zz/resolve", {"printed": True}).status == 404
    assert zdfd.call("POST", "/v1/printers/a/receipts/d-1/resolve", {"printed": "yes"}).body["pointer"] == "/printed"
