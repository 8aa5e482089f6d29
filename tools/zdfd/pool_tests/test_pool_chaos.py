"""A pool of three zdfd instances with four printers each, receipts posted
by several clients while instances are killed with kill -9 and restarted and
the database is restarted once: no receipt reaches the paper twice, every
receipt answered as printed is on exactly one printer's paper, and every
other one is refused or in doubt (and listed so).  POOL_RECEIPTS sets how
many receipts (1000 by default)."""

from __future__ import annotations

import collections
import os
import random
import subprocess
import threading
import time

from pool_client import SETTLE_SECONDS, key_line, paper_keys, pool_receipt, show, wait_final
from zdfd_process import request

RECEIPTS = int(os.environ.get("POOL_RECEIPTS", "1000"))
INSTANCES = 3
PRINTERS_PER_INSTANCE = 4
CLIENTS = 4
ANSWERED = (200, 202, 409, 422)


def test_kill_9_and_a_database_restart_print_no_receipt_twice(printers, instance, pool_name):
    names = [f"i{i}p{p}" for i in range(INSTANCES) for p in range(PRINTERS_PER_INSTANCE)]
    sims = printers(names)
    instances = [instance({n: sims[n] for n in names if n.startswith(f"i{i}p")}, lease_seconds=3)
                 for i in range(INSTANCES)]
    keys = [f"{pool_name}-k{n:05d}" for n in range(RECEIPTS)]
    answered = {}
    lock = threading.Lock()
    posting = threading.Event()
    posting.set()
    chooser = random.Random(26)

    def client(share):
        for key in share:
            deadline = time.monotonic() + SETTLE_SECONDS
            while True:
                assert time.monotonic() < deadline, f"no instance took {key}"
                target = chooser.choice(instances)
                try:
                    answer = request(target.port, "POST", f"/v1/pools/{pool_name}/receipts", pool_receipt(key),
                                     headers={"Idempotency-Key": key})
                except OSError:
                    answer = None
                if answer is not None and answer.status in ANSWERED:
                    with lock:
                        answered[key] = answer.status
                    break
                time.sleep(0.05)

    restarted = []

    def chaos():
        kills = 0
        while posting.is_set():
            time.sleep(chooser.uniform(0.3, 1.2))
            victim = chooser.choice(instances)
            victim.kill()
            kills += 1
            time.sleep(chooser.uniform(0.1, 0.5))
            victim.start()
            if kills == 3:
                done = subprocess.run(os.environ["ZDF_TEST_PG_RESTART"], shell=True, timeout=120,
                                      capture_output=True)
                restarted.append(done.returncode)

    clients = [threading.Thread(target=client, args=(keys[c::CLIENTS],)) for c in range(CLIENTS)]
    killer = threading.Thread(target=chaos)
    killer.start()
    for t in clients:
        t.start()
    for t in clients:
        t.join()
    # Keep killing until the database has been restarted once.
    while not restarted and killer.is_alive():
        time.sleep(0.2)
    posting.clear()
    killer.join()
    assert restarted == [0], "the database was not restarted"
    assert len(answered) == RECEIPTS

    rows = wait_final(instances[0], pool_name, keys, seconds=SETTLE_SECONDS * 2)
    states = collections.Counter(r["state"] for r in rows.values())
    on_paper = collections.Counter(line for lines in paper_keys(sims.values()).values() for line in lines)
    twice = [line for line, n in on_paper.items() if n > 1]
    assert not twice, f"on the paper more than once: {twice}"
    for key, row in rows.items():
        if row["state"] == "printed":
            assert on_paper[key_line(key)] == 1, (key, row)
        elif row["state"] == "refused":
            assert on_paper[key_line(key)] == 0, (key, row)
    # Asked of an instance whose connection the database's restart dropped.
    listed = instances[1].call("GET", f"/v1/pools/{pool_name}/receipts?state=in-doubt")
    assert listed.status == 200, listed
    listed = listed.body["receipts"]
    in_doubt = sorted(k for k, r in rows.items() if r["state"] == "in-doubt")
    assert sorted(r["key"] for r in listed) == in_doubt
    print(f"pool of {INSTANCES}x{PRINTERS_PER_INSTANCE}: {RECEIPTS} receipts, {dict(states)}; in doubt: {in_doubt}")
    assert states["printed"] > 0
    assert show(instances[2], pool_name, keys[0]).status == 200
