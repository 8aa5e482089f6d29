"""Stopping: SIGTERM lets the work in hand finish and takes no more; kill -9
under load leaves the paper and the journal telling the same truth."""

from __future__ import annotations

import http.client
import json
import os
import random
import signal
import threading
import time

from zdfd_process import paper_count, receipt


def test_sigterm_finishes_the_receipts_in_hand_and_refuses_new_ones(printers, service):
    sims = printers(["a", "b"], {"a": ["--baud", "2400"], "b": ["--baud", "2400"]})
    zdfd = service(sims)
    zdfd.wait_status("a", seconds=30)
    zdfd.wait_status("b", seconds=30)
    queued = []
    for printer in ("a", "b"):
        for i in range(2):
            key = f"{printer}-term-{i}"
            answer = zdfd.call("POST", f"/v1/printers/{printer}/receipts?wait=0", receipt(key.upper()),
                               headers={"Idempotency-Key": key})
            assert answer.status == 202, answer
            queued.append((printer, key))
    # A connection opened before the signal is still answered, and refused.
    held = http.client.HTTPConnection("127.0.0.1", zdfd.port, timeout=30)
    held.request("GET", "/v1/health")
    assert held.getresponse().read()
    os.kill(zdfd.pid, signal.SIGTERM)
    time.sleep(0.3)
    held.request("POST", "/v1/printers/a/receipts", body=json.dumps(receipt("LATE")),
                 headers={"Idempotency-Key": "late", "Content-Type": "application/json"})
    late = held.getresponse()
    assert late.status == 503 and json.loads(late.read())["error"] == "stopping"
    assert late.getheader("Retry-After") == "2"
    held.close()
    assert zdfd.terminate() == 0
    for printer, key in queued:
        assert paper_count(sims[printer], key.upper()) == 1, key
    assert paper_count(sims["a"], "LATE") == 0
    assert "stopped" in zdfd.log().splitlines()[-1]


def post_quietly(port, printer, key, outcome):
    """Posts one receipt; records the answer, or nothing when the service
    died before answering."""
    try:
        connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
        connection.request("POST", f"/v1/printers/{printer}/receipts", body=json.dumps(receipt(key.upper())),
                           headers={"Idempotency-Key": key, "Content-Type": "application/json"})
        response = connection.getresponse()
        outcome[key] = (response.status, json.loads(response.read()))
        connection.close()
    except (OSError, http.client.HTTPException, ValueError):
        pass


def test_kill_9_under_load_then_restart_tells_the_truth(printers, service):
    names = ["p1", "p2", "p3", "p4"]
    sims = printers(names, {name: ["--baud", "19200"] for name in names})
    zdfd = service(sims)
    for name in names:
        zdfd.wait_status(name, seconds=30)
    answers = {}
    keys = {name: [] for name in names}
    stop = threading.Event()

    def load(printer):
        i = 0
        while not stop.is_set():
            key = f"{printer}-k{i}"
            keys[printer].append(key)
            post_quietly(zdfd.port, printer, key, answers)
            i += 1

    threads = [threading.Thread(target=load, args=(name,)) for name in names]
    for thread in threads:
        thread.start()
    time.sleep(random.uniform(1.0, 2.5))
    zdfd.kill()
    stop.set()
    for thread in threads:
        thread.join(60)
    assert any(status == 200 for status, _ in answers.values()), "nothing printed before the kill"

    zdfd.start()
    for name in names:
        zdfd.wait_status(name, seconds=30)
    for printer, printer_keys in keys.items():
        for key in printer_keys:
            on_paper = paper_count(sims[printer], key.upper())
            assert on_paper <= 1, f"{key} is on the paper {on_paper} times"
            if key in answers and answers[key][0] == 200:
                assert on_paper == 1, f"{key} was answered printed but is not on the paper"
            stored = zdfd.call("GET", f"/v1/printers/{printer}/receipts/{key}")
            if stored.status == 404:
                assert on_paper == 0, f"{key} is on the paper but not in the journal"
                continue
            state = stored.body["state"]
            if state == "printed":
                assert on_paper == 1, f"{key} is printed in the journal but not on the paper"
            elif state != "in-doubt":
                assert on_paper == 0, f"{key} is {state} in the journal but on the paper"
            # A retry never prints a key a second time.
            retry = zdfd.call("POST", f"/v1/printers/{printer}/receipts", receipt(key.upper()),
                              headers={"Idempotency-Key": key})
            assert paper_count(sims[printer], key.upper()) <= 1
            if state == "printed":
                assert retry.status == 200 and retry.body["already"] is True
            elif state == "in-doubt":
                assert retry.status == 409
