"""Printers' status read without waiting, and the other work a manager does,
each queued on its printer."""

from __future__ import annotations

import threading
import time

from zdfd_process import paper_count, receipt


def test_status_in_words_and_numbers_for_every_printer(printers, service):
    sims = printers(["a", "b", "c"])
    zdfd = service(sims)
    for name in sims:
        zdfd.wait_status(name)
    listed = zdfd.call("GET", "/v1/printers")
    assert [p["id"] for p in listed.body["printers"]] == ["a", "b", "c"]
    one = listed.body["printers"][0]
    assert one["link_up"] is True and one["last_error"] is None
    assert one["status"]["receipt_open"] is False and one["status"]["unique_number"] == "ZDF00000001"
    assert one["status"]["rates"][0] == {"rate": "A", "percent": "23.00"}
    assert one["status_age_ms"] >= 0 and one["queue"] == {"waiting": 0, "running": ""}
    health = zdfd.call("GET", "/v1/health")
    assert health.body["status"] == "ok" and health.body["printers"] == 3 and health.body["links_up"] == 3


def test_a_printer_that_does_not_answer_shows_its_link_down(printers, service):
    sims = printers(["a"], {"a": ["--silent-after", "0"]})
    zdfd = service(sims, printer_extra="read_timeout_ms = 200\nwrite_timeout_ms = 200\n")
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        shown = zdfd.call("GET", "/v1/printers/a").body
        if shown["last_error"] is not None:
            break
        time.sleep(0.05)
    assert shown["link_up"] is False and shown["status"] is None
    assert shown["last_error"]["result_text"]
    answer = zdfd.call("POST", "/v1/printers/a/receipts", receipt("N-1"), headers={"Idempotency-Key": "n-1"})
    assert answer.status == 503 and answer.body["state"] == "not-started"


def test_status_does_not_wait_behind_a_receipt(printers, service):
    # At 1200 baud a receipt takes seconds; the status comes from what the
    # worker already read.
    sims = printers(["a"], {"a": ["--baud", "1200"]})
    zdfd = service(sims)
    zdfd.wait_status("a", seconds=30)
    done = []
    worker = threading.Thread(target=lambda: done.append(
        zdfd.call("POST", "/v1/printers/a/receipts", receipt("B-1"), headers={"Idempotency-Key": "b-1"})))
    worker.start()
    deadline = time.monotonic() + 20
    seen_running = False
    while time.monotonic() < deadline and not seen_running:
        started = time.monotonic()
        shown = zdfd.call("GET", "/v1/printers/a")
        assert time.monotonic() - started < 0.5
        seen_running = shown.body["queue"]["running"] == "receipt"
    worker.join(60)
    assert seen_running and done[0].body["state"] == "printed"


def test_the_other_work(printers, service):
    sims = printers(["a"])
    zdfd = service(sims)
    cases = [
        ("cash-in", {"amount": "100.00"}, 200),
        ("cash-out", {"amount": "30.50"}, 200),
        ("display", {"text": "Dzień dobry"}, 200),
        ("display", {"amount": "12.50"}, 200),
        ("display", {"clear": True}, 200),
        ("cancel", None, 200),
        ("clock", {"time": "2026-12-25T10:20:30"}, 200),
        ("daily", {}, 200),
        ("periodic", {"from": "2026-12-01", "to": "2026-12-25"}, 200),
    ]
    for name, body, status in cases:
        answer = zdfd.call("POST", f"/v1/printers/a/{name}", body)
        assert answer.status == status and answer.body == {"state": "done"}, (name, answer)
    status = zdfd.call("GET", "/v1/printers/a/fiscal-status")
    assert status.status == 200 and status.body["cash"] == "69.50"
    assert paper_count(sims["a"], "RAPORT DOBOWY") == 1


def test_the_other_work_refuses_wrong_bodies_by_field(printers, service):
    zdfd = service(printers(["a"]))
    cases = [
        ("cash-in", {}, "/amount"),
        ("cash-in", {"amount": 5}, "/amount"),
        ("cash-in", {"amount": "1.005"}, "/amount"),
        ("cash-out", {"amount": "1.00", "till": 2}, "/till"),
        ("clock", {"time": "yesterday"}, "/time"),
        ("periodic", {"from": "2026-12-01"}, "/to"),
        ("display", {"text": "a", "clear": True}, "/amount"),
        ("daily", {"date": "25.12.2026"}, "/date"),
    ]
    for name, body, pointer in cases:
        answer = zdfd.call("POST", f"/v1/printers/a/{name}", body)
        assert answer.status == 400 and answer.body["pointer"] == pointer, (name, answer)
    assert zdfd.call("POST", "/v1/printers/a/cash-in", raw=b"[1,").body["error"] == "bad-json"
    assert zdfd.call("POST", "/v1/printers/a/cash-in", raw=b'{"amount": 1E999}').body["error"] == "bad-json"
    # Nothing reached the paper.
    assert zdfd.call("GET", "/v1/printers/a/fiscal-status").body["cash"] == "0.00"


def test_a_refused_command_answers_the_printers_error(printers, service):
    # The connection's own cancel goes through; the cash-in is refused.
    zdfd = service(printers(["a"], {"a": ["--refuse-next", "4,1"]}))
    answer = zdfd.call("POST", "/v1/printers/a/cash-in", {"amount": "10.00"})
    assert answer.status == 422 and answer.body["error"] == "refused", answer
    assert answer.body["printer_error"] == 4 and answer.body["printer_error_text"]
    assert zdfd.call("GET", "/v1/printers/a/fiscal-status").body["cash"] == "0.00"


def test_a_full_queue_answers_503_with_retry_after(printers, service):
    sims = printers(["a"], {"a": ["--baud", "1200"]})
    zdfd = service(sims, limits="queue = 1\n")
    zdfd.wait_status("a", seconds=30)
    answers = [zdfd.call("POST", "/v1/printers/a/receipts?wait=0", receipt(f"Q-{i}"),
                         headers={"Idempotency-Key": f"q-{i}"}) for i in range(4)]
    statuses = [a.status for a in answers]
    assert statuses.count(503) >= 2 and 202 in statuses, answers
    full = next(a for a in answers if a.status == 503)
    assert full.body["error"] == "queue-full" and full.headers["retry-after"] == "2"
    for i, answer in enumerate(answers):
        if answer.status == 503:
            assert zdfd.call("GET", f"/v1/printers/a/receipts/q-{i}").status == 404
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline and zdfd.call("GET", "/v1/printers/a").body["queue"]["running"]:
        time.sleep(0.1)
    assert paper_count(sims["a"], "Q-0") == 1
