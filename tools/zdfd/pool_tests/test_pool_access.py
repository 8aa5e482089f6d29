"""Who may use a pool (a till's token names the pools it may use), and what
a caller is told while the pools' database is away or the instance stops."""

from __future__ import annotations

import http.client
import json
import os
import signal
import time

import pytest

from database_proxy import DatabaseProxy
from pool_client import key_line, pool_receipt, post, show, wait_final
from zdfd_process import paper_count

RECOVERY_SECONDS = 60


@pytest.fixture
def proxy():
    """Asked for before the instances, so that it is cut after they stop."""
    database = DatabaseProxy()
    yield database
    database.cut()


def test_a_till_prints_through_the_pools_its_token_names_and_no_other(printers, instance, pool_name):
    sims = printers(["a"])
    zdfd = instance(sims, start=False, tokens=True)
    pool_till = zdfd.add_token("pos-1", "till", pool_name)
    member_till = zdfd.add_token("pos-2", "till", "a")  # the pool's printer, not the pool
    admin = zdfd.add_token("boss", "admin")
    zdfd.start()
    key = f"{pool_name}-t1"

    assert post(zdfd, pool_name, key, token=pool_till).status == 202
    assert wait_final(zdfd, pool_name, [key], token=pool_till)[key]["state"] == "printed"
    listed = zdfd.call("GET", f"/v1/pools/{pool_name}/receipts", token=pool_till)
    assert listed.status == 200 and [r["key"] for r in listed.body["receipts"]] == [key]
    resolve = zdfd.call("POST", f"/v1/pools/{pool_name}/receipts/{key}/resolve", {"printed": True}, token=pool_till)
    assert resolve.status == 403 and "admin" in resolve.body["message"]
    # The pool is not its printers: a till given printer a reads a's status,
    # and may neither post to the pool nor read it.
    assert zdfd.call("GET", "/v1/printers/a", token=member_till).status == 200
    assert zdfd.call("GET", "/v1/printers/a", token=pool_till).status == 403
    for refused in (post(zdfd, pool_name, f"{pool_name}-t2", token=member_till),
                    show(zdfd, pool_name, key, token=member_till),
                    zdfd.call("GET", f"/v1/pools/{pool_name}/receipts", token=member_till)):
        assert refused.status == 403 and refused.body["message"] == f"the token may not use pool {pool_name}"
    assert post(zdfd, pool_name, f"{pool_name}-t2").status == 401
    assert show(zdfd, pool_name, f"{pool_name}-t2", token=admin).status == 404
    assert paper_count(sims["a"], key_line(key)) == 1


def test_while_the_database_is_away_the_pool_answers_503_with_retry_after_and_queues_nothing(
        proxy, printers, instance, pool_name):
    sims = printers(["a"])
    zdfd = instance(sims, journal=proxy.location())
    before, during = f"{pool_name}-d1", f"{pool_name}-d2"
    assert post(zdfd, pool_name, before).status == 202
    wait_final(zdfd, pool_name, [before])

    proxy.cut()
    for away in (post(zdfd, pool_name, during), show(zdfd, pool_name, before)):
        # zdfd.call holds the answer to the document, Retry-After included.
        assert away.status == 503 and away.body["error"] == "pool-unavailable", away
        assert int(away.headers["retry-after"]) >= 1

    proxy.restore()
    deadline = time.monotonic() + RECOVERY_SECONDS
    while (answer := show(zdfd, pool_name, during)).status == 503:
        assert time.monotonic() < deadline, f"the pool did not come back in {RECOVERY_SECONDS} s"
        time.sleep(int(answer.headers["retry-after"]))
    # The refused POST left nothing behind; sent again, it prints once.
    assert answer.status == 404, answer
    assert post(zdfd, pool_name, during).status == 202
    wait_final(zdfd, pool_name, [during])
    assert paper_count(sims["a"], key_line(during)) == 1
    assert paper_count(sims["a"], key_line(before)) == 1


def test_a_stopping_instance_refuses_pool_receipts_with_retry_after_and_finishes_its_own(
        printers, instance, pool_name):
    sims = printers(["a"], {"a": ["--baud", "1200"]})
    zdfd = instance(sims)
    taken, late = f"{pool_name}-s1", f"{pool_name}-s2"
    assert post(zdfd, pool_name, taken).status == 202
    deadline = time.monotonic() + RECOVERY_SECONDS
    while show(zdfd, pool_name, taken).body["state"] == "queued":
        assert time.monotonic() < deadline, "no member took the receipt"
        time.sleep(0.05)
    # A connection opened before the signal is still answered, and refused.
    held = http.client.HTTPConnection("127.0.0.1", zdfd.port, timeout=30)
    held.request("GET", "/v1/health")
    assert held.getresponse().read()
    os.kill(zdfd.pid, signal.SIGTERM)
    time.sleep(0.3)
    held.request("POST", f"/v1/pools/{pool_name}/receipts", body=json.dumps(pool_receipt(late)),
                 headers={"Idempotency-Key": late, "Content-Type": "application/json"})
    refused = held.getresponse()
    assert refused.status == 503 and json.loads(refused.read())["error"] == "stopping"
    assert refused.getheader("Retry-After") == "2"
    held.close()
    assert zdfd.terminate() == 0
    assert paper_count(sims["a"], key_line(taken)) == 1
    assert paper_count(sims["a"], key_line(late)) == 0
