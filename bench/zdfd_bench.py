#!/usr/bin/env python3
"""The print service against the direct library, on the same dfsim links, in
one run: journaled receipts per second through zdfd and through the library
(the Python binding's ctypes calls, the thinnest caller there is besides C);
GET /v1/printers/{id} latency while every printer prints; status requests
per second with wrk; 64 printers in one service, with the memory each costs
and the CPU the service takes while idle.

    python3 bench/zdfd_bench.py BUILD        # BUILD holds bin/zdfd, bin/dfsim, the libraries

Prints one line per figure and its goal; the figures are the claim, nothing
else is."""

from __future__ import annotations

import http.client
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from decimal import Decimal
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "bindings" / "python" / "src"))
sys.path.insert(0, str(ROOT / "tools" / "zdfd" / "tests"))

RECEIPTS = 200
STATUS_SAMPLES = 2000
PRINTERS_AT_ONCE = 4
MANY_PRINTERS = 64
IDLE_SECONDS = 5


def receipt_json(key: str) -> dict:
    return {"cashier": "KASA1", "header": [key],
            "items": [{"name": f"TOWAR {i}", "quantity": "1", "rate": "A", "price": "1.00"} for i in range(10)],
            "payment": "20.00"}


def page_kib(pid: int) -> int:
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    raise RuntimeError("no VmRSS")


def cpu_seconds(pid: int) -> float:
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main() -> int:
    build = Path(sys.argv[1]).resolve()
    os.environ.setdefault("ZDFD", str(build / "bin" / "zdfd"))
    os.environ.setdefault("ZORBIKDF_DFSIM", str(build / "bin" / "dfsim"))
    os.environ.setdefault("ZORBIKDF_LIBRARY", str(build / "libzorbikdf.so.1"))
    os.environ.setdefault("ZORBIKDF_JOURNAL_LIBRARY", str(build / "libzorbikdf_journal.so.1"))
    import zorbikdf
    from zdfd_process import Zdfd, start_printers

    scratch = Path(tempfile.mkdtemp(prefix="zdfd-bench-"))
    sims = {}
    services = []
    status = 0
    try:
        # 1. Receipts per second, one printer, one caller at a time.
        sims = start_printers(scratch / "printers", [f"p{i}" for i in range(PRINTERS_AT_ONCE)])
        direct_sim = start_printers(scratch / "direct", ["d"])["d"]
        sims["d"] = direct_sim
        items = [zorbikdf.Item(name=f"TOWAR {i}", quantity="1", rate="A", price=Decimal("1.00")) for i in range(10)]
        with zorbikdf.Journal(scratch / "direct.db") as journal, \
                zorbikdf.Printer.tcp("127.0.0.1", direct_sim.tcp_port) as printer:
            started = time.perf_counter()
            for n in range(RECEIPTS):
                printer.print_receipt(zorbikdf.Receipt(items=items, payment=Decimal("20.00"), cashier="KASA1",
                                                       header_lines=[f"D{n}"]), key=f"d{n}", journal=journal)
            direct = RECEIPTS / (time.perf_counter() - started)
        zdfd = Zdfd(scratch / "zdfd", {"p0": sims["p0"], **{k: v for k, v in sims.items() if k.startswith("p")}})
        services.append(zdfd)
        zdfd.start()
        for name in (k for k in sims if k.startswith("p")):
            zdfd.wait_status(name)
        connection = http.client.HTTPConnection("127.0.0.1", zdfd.port, timeout=30)
        started = time.perf_counter()
        for n in range(RECEIPTS):
            connection.request("POST", "/v1/printers/p0/receipts", body=json.dumps(receipt_json(f"S{n}")),
                               headers={"Idempotency-Key": f"s{n}", "Content-Type": "application/json"})
            answer = connection.getresponse()
            answer.read()
            assert answer.status == 200, answer.status
        served = RECEIPTS / (time.perf_counter() - started)
        ratio = served / direct
        print(f"receipts/s, journaled: library {direct:.0f}, through zdfd {served:.0f}: {ratio:.2f}x "
              f"(goal >= 0.90x) {'met' if ratio >= 0.9 else 'MISSED'}")

        # 2. Status latency while every printer prints.
        stop = threading.Event()

        def printing(printer: str) -> None:
            c = http.client.HTTPConnection("127.0.0.1", zdfd.port, timeout=30)
            n = 0
            while not stop.is_set():
                c.request("POST", f"/v1/printers/{printer}/receipts", body=json.dumps(receipt_json(f"L{n}")),
                          headers={"Idempotency-Key": f"{printer}-l{n}", "Content-Type": "application/json"})
                c.getresponse().read()
                n += 1

        threads = [threading.Thread(target=printing, args=(f"p{i}",)) for i in range(PRINTERS_AT_ONCE)]
        for t in threads:
            t.start()
        time.sleep(0.5)
        samples = []
        for _ in range(STATUS_SAMPLES):
            begun = time.perf_counter()
            connection.request("GET", "/v1/printers/p1")
            connection.getresponse().read()
            samples.append((time.perf_counter() - begun) * 1000)
        stop.set()
        for t in threads:
            t.join(60)
        samples.sort()
        p99 = samples[int(len(samples) * 0.99)]
        print(f"GET /v1/printers/p1 while {PRINTERS_AT_ONCE} printers print: median "
              f"{statistics.median(samples):.2f} ms, p99 {p99:.2f} ms (goal <= 2 ms) {'met' if p99 <= 2 else 'MISSED'}")
        connection.close()

        # 3. Status requests per second with wrk.
        wrk = shutil.which("wrk")
        if wrk is None:
            print("status requests/s: wrk is not installed, not measured")
            status = 1
        else:
            done = subprocess.run([wrk, "-t2", "-c32", "-d5s", f"http://127.0.0.1:{zdfd.port}/v1/printers/p1"],
                                  capture_output=True, text=True, timeout=60)
            rate = float(next(l for l in done.stdout.splitlines() if l.startswith("Requests/sec:")).split()[1])
            print(f"GET /v1/printers/p1 with wrk (2 threads, 32 connections): {rate:.0f} requests/s "
                  f"(goal >= 10000 on 2 cores; this machine has {os.cpu_count()}) {'met' if rate >= 10000 else 'MISSED'}")
        zdfd.stop()

        # 4. Many printers: memory per printer and idle CPU.
        many = start_printers(scratch / "many", [f"m{i}" for i in range(MANY_PRINTERS)])
        sims.update(many)
        one = Zdfd(scratch / "one", {"m0": many["m0"]})
        services.append(one)
        one.start()
        one.wait_status("m0")
        one_kib = page_kib(one.pid)
        one.stop()
        big = Zdfd(scratch / "many-zdfd", many, status_seconds=5)
        services.append(big)
        big.start()
        for name in many:
            big.wait_status(name, seconds=30)
        big_kib = page_kib(big.pid)
        per_printer = (big_kib - one_kib) / (MANY_PRINTERS - 1) / 1024
        print(f"{MANY_PRINTERS} printers in one service: {big_kib / 1024:.1f} MiB resident, "
              f"{per_printer:.2f} MiB per printer (goal < 1 MiB) {'met' if per_printer < 1 else 'MISSED'}")
        before = cpu_seconds(big.pid)
        time.sleep(IDLE_SECONDS)
        idle = (cpu_seconds(big.pid) - before) / IDLE_SECONDS * 100
        print(f"idle CPU with {MANY_PRINTERS} printers (status every 5 s): {idle:.2f} % of a core "
              f"(goal < 1 %) {'met' if idle < 1 else 'MISSED'}")
    finally:
        for service in services:
            service.stop()
        for sim in sims.values():
            sim.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
