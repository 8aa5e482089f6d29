#!/usr/bin/env python3
"""The print service against the direct library, on the same dfsim links, in
one run: journaled receipts per second through zdfd and through the library
(the Python binding's ctypes calls, the thinnest caller there is besides C),
in alternating chunks as bench/interleave.h runs its cases, with where the
service's time per receipt goes; GET /v1/printers/{id} latency while every
printer prints; status requests per second with wrk; 64 printers in one
service, with the memory each costs and the CPU the service takes while idle.

    python3 bench/zdfd_bench.py BUILD        # BUILD holds bin/zdfd, bin/dfsim, the libraries
    taskset -c 2,3 python3 bench/zdfd_bench.py BUILD   # pinned: zdfd and dfsim inherit the cores

Prints one line per figure and its goal; the figures are the claim, nothing
else is."""

from __future__ import annotations

import http.client
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from decimal import Decimal
from pathlib import Path
from typing import Callable, Dict, List, Tuple

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "bindings" / "python" / "src"))
sys.path.insert(0, str(ROOT / "tools" / "zdfd" / "tests"))

# The receipts' comparison: REPETITIONS of a chunk of each side, which side
# goes first alternating; the first receipt of each chunk is untimed.
REPETITIONS = int(os.environ.get("ZDFD_BENCH_REPETITIONS", "15"))
CHUNK = 20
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


def interleave(sides: Dict[str, Tuple[Callable[[], None], Callable[[int], None], Callable[[], None]]]
               ) -> Dict[str, List[float]]:
    """For each side (connect, unit, disconnect), the mean seconds of a timed
    unit, one figure per repetition; within a repetition the sides run one
    after the other, so that a change in the machine's load falls on both."""
    names = list(sides)
    out: Dict[str, List[float]] = {name: [] for name in names}
    out.update({name + " units": [] for name in names})
    unit_number = 0
    for repetition in range(REPETITIONS):
        for name in names if repetition % 2 == 0 else reversed(names):
            connect, unit, disconnect = sides[name]
            connect()
            unit(unit_number)  # pays for the switch of sides
            unit_number += 1
            times = []
            for _ in range(CHUNK):
                begun = time.perf_counter()
                unit(unit_number)
                times.append(time.perf_counter() - begun)
                unit_number += 1
            disconnect()
            out[name].append(statistics.fmean(times))
            out[name + " units"] += times
    return out


def compare_receipts(zorbikdf, journal, direct_port: int, service_port: int) -> Dict[str, List[float]]:
    items = [zorbikdf.Item(name=f"TOWAR {i}", quantity="1", rate="A", price=Decimal("1.00")) for i in range(10)]
    held = {}

    def library_connect() -> None:
        held["printer"] = zorbikdf.Printer.tcp("127.0.0.1", direct_port)

    def library_unit(n: int) -> None:
        held["printer"].print_receipt(zorbikdf.Receipt(items=items, payment=Decimal("20.00"), cashier="KASA1",
                                                       header_lines=[f"D{n}"]), key=f"d{n}", journal=journal)

    def library_disconnect() -> None:
        held.pop("printer").close()

    def service_connect() -> None:
        held["http"] = http.client.HTTPConnection("127.0.0.1", service_port, timeout=30)

    def service_unit(n: int) -> None:
        connection = held["http"]
        connection.request("POST", "/v1/printers/p0/receipts", body=json.dumps(receipt_json(f"S{n}")),
                           headers={"Idempotency-Key": f"s{n}", "Content-Type": "application/json"})
        answer = connection.getresponse()
        answer.read()
        assert answer.status == 200, answer.status

    def service_disconnect() -> None:
        held.pop("http").close()

    return interleave({"library": (library_connect, library_unit, library_disconnect),
                       "zdfd": (service_connect, service_unit, service_disconnect)})


def empty_call_ms(connection: http.client.HTTPConnection) -> float:
    """The median round trip of GET /v1/health: what HTTP and this client
    cost a call that does nothing."""
    times = []
    for _ in range(STATUS_SAMPLES):
        begun = time.perf_counter()
        connection.request("GET", "/v1/health")
        connection.getresponse().read()
        times.append((time.perf_counter() - begun) * 1000)
    return statistics.median(times)


def where_the_time_goes(compared: Dict[str, List[float]], log: str, empty_ms: float) -> str:
    """The service's median receipt split by its own log lines: the job on
    the printer's worker, the request as the HTTP side saw it (the job plus
    any wait in the queue), and the client's whole call (plus HTTP and the
    client's own work), beside a call that does nothing."""
    jobs = [float(m) for m in re.findall(r'^job printer="p0" kind=receipt .* ms=([0-9.]+)$', log, re.M)]
    requests = [float(m) for m in re.findall(r'^request .*target="/v1/printers/p0/receipts" status=200 .* ms=([0-9.]+)$',
                                            log, re.M)]
    called = statistics.median(compared["zdfd units"]) * 1000
    library = statistics.median(compared["library units"]) * 1000
    return (f"  median receipt, ms: library {library:.2f}; through zdfd {called:.2f} = job on the worker "
            f"{statistics.median(jobs):.2f} + wait before the job "
            f"{statistics.median(requests) - statistics.median(jobs):.2f} + HTTP and the client "
            f"{called - statistics.median(requests):.2f} (an empty GET /v1/health: {empty_ms:.2f})")


def main() -> int:
    build = Path(sys.argv[1]).resolve()
    os.environ.setdefault("ZDFD", str(build / "bin" / "zdfd"))
    os.environ.setdefault("ZORBIKDF_DFSIM", str(build / "bin" / "dfsim"))
    os.environ.setdefault("ZORBIKDF_LIBRARY", str(build / "libzorbikdf.so.1"))
    os.environ.setdefault("ZORBIKDF_JOURNAL_LIBRARY", str(build / "libzorbikdf_journal.so.1"))
    import zorbikdf
    from zdfd_process import Zdfd, start_printers

    cores = sorted(os.sched_getaffinity(0))
    print(f"on {len(cores)} of {os.cpu_count()} cores ({','.join(map(str, cores))}), "
          f"load average {os.getloadavg()[0]:.1f}")
    scratch = Path(tempfile.mkdtemp(prefix="zdfd-bench-"))
    sims = {}
    services = []
    status = 0
    try:
        # 1. Receipts per second, one printer, one caller at a time.
        sims = start_printers(scratch / "printers", [f"p{i}" for i in range(PRINTERS_AT_ONCE)])
        direct_sim = start_printers(scratch / "direct", ["d"])["d"]
        sims["d"] = direct_sim
        zdfd = Zdfd(scratch / "zdfd", {k: v for k, v in sims.items() if k.startswith("p")})
        services.append(zdfd)
        zdfd.start()
        for name in (k for k in sims if k.startswith("p")):
            zdfd.wait_status(name)
        with zorbikdf.Journal(scratch / "direct.db") as journal:
            compared = compare_receipts(zorbikdf, journal, direct_sim.tcp_port, zdfd.port)
        ratios = [library / served for library, served in zip(compared["library"], compared["zdfd"])]
        ratio = statistics.median(ratios)
        print(f"receipts/s, journaled, {REPETITIONS} repetitions of {CHUNK}: library "
              f"{1 / statistics.median(compared['library']):.0f}, through zdfd "
              f"{1 / statistics.median(compared['zdfd']):.0f}: {ratio:.2f}x (range {min(ratios):.2f} to "
              f"{max(ratios):.2f}) (goal >= 0.90x) {'met' if ratio >= 0.9 else 'MISSED'}")
        connection = http.client.HTTPConnection("127.0.0.1", zdfd.port, timeout=30)
        print(where_the_time_goes(compared, zdfd.log(), empty_call_ms(connection)))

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
