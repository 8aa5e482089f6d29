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
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from decimal import Decimal
from pathlib import Path
from typing import Callable, Dict, Tuple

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


class LeanHttp:
    """The thinnest HTTP/1.1 caller on one kept-alive connection, as the
    binding is the thinnest caller of the library: Python's http.client
    spends about 0.2 ms of its own on each call, which is the benchmark's
    cost, not the service's.  zdfd frames every answer by Content-Length."""

    def __init__(self, port: int) -> None:
        self._socket = socket.create_connection(("127.0.0.1", port), timeout=30)
        self._socket.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self._pending = b""

    def post(self, path: str, body: bytes, headers: Dict[str, str]) -> Tuple[int, bytes]:
        head = "".join(f"{name}: {value}\r\n" for name, value in headers.items())
        self._socket.sendall(f"POST {path} HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: {len(body)}\r\n"
                             f"{head}\r\n".encode() + body)
        while b"\r\n\r\n" not in self._pending:
            self._pending += self._received()
        header, _, rest = self._pending.partition(b"\r\n\r\n")
        lines = header.decode("latin-1").split("\r\n")
        length = next(int(line.split(":", 1)[1]) for line in lines if line.lower().startswith("content-length:"))
        while len(rest) < length:
            rest += self._received()
        self._pending = rest[length:]
        return int(lines[0].split()[1]), rest[:length]

    def _received(self) -> bytes:
        data = self._socket.recv(65536)
        if not data:
            raise ConnectionError("zdfd closed the connection")
        return data

    def close(self) -> None:
        self._socket.close()


def interleave(sides: Dict[str, Tuple[Callable[[], None], Callable[[int], None], Callable[[], None]]]
               ) -> Dict[str, list]:
    """For each side (connect, unit, disconnect), the mean seconds of a timed
    unit, one figure per repetition ("NAME"), every timed unit's seconds
    ("NAME units") and (unit number, seconds) ("NAME timed"); within a
    repetition the sides run one after the other, so that a change in the
    machine's load falls on both."""
    names = list(sides)
    out: Dict[str, list] = {name: [] for name in names}
    out.update({name + " units": [] for name in names})
    out.update({name + " timed": [] for name in names})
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
                out[name + " timed"].append((unit_number, times[-1]))
                unit_number += 1
            disconnect()
            out[name].append(statistics.fmean(times))
            out[name + " units"] += times
    return out


def compare_receipts(zorbikdf, journal, direct_port: int, service_port: int) -> Dict[str, list]:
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
        held["http"] = LeanHttp(service_port)

    def service_unit(n: int) -> None:
        status, answer = held["http"].post("/v1/printers/p0/receipts", json.dumps(receipt_json(f"S{n}")).encode(),
                                           {"Idempotency-Key": f"s{n}", "Content-Type": "application/json"})
        assert status == 200, (status, answer)

    def service_disconnect() -> None:
        held.pop("http").close()

    return interleave({"library": (library_connect, library_unit, library_disconnect),
                       "zdfd": (service_connect, service_unit, service_disconnect)})


def empty_call_ms(port: int) -> float:
    """The median round trip of a POST that the service refuses before
    anything is queued (an empty body on an unknown printer): what HTTP and
    the benchmark's client cost a call."""
    lean = LeanHttp(port)
    times = []
    for _ in range(STATUS_SAMPLES):
        begun = time.perf_counter()
        status, _ = lean.post("/v1/printers/none/receipts", b"", {"Idempotency-Key": "none"})
        times.append((time.perf_counter() - begun) * 1000)
        assert status == 404, status
    lean.close()
    return statistics.median(times)


def where_the_time_goes(compared: Dict[str, list], log: str, empty_ms: float) -> str:
    """Medians of the service's receipts, each taken apart by its own log
    lines (same key): the job on the printer's worker, the request as the
    HTTP side saw it (from its last byte read to its answer written: the job,
    any wait in the queue and the hand-over both ways), the client's whole
    call (HTTP and the client's own work besides), beside a call that does
    nothing."""
    def by_key(pattern: str) -> Dict[str, float]:
        return {key: float(ms) for key, ms in re.findall(pattern, log, re.M)}
    jobs = by_key(r'^job printer="p0" kind=receipt key="(s\d+)" .* ms=([0-9.]+)$')
    requests = by_key(r'^request .*target="/v1/printers/p0/receipts" status=200 printer="p0" key="(s\d+)" ms=([0-9.]+)$')
    called = {f"s{n}": seconds * 1000 for n, seconds in compared["zdfd timed"]}
    keys = [key for key in called if key in jobs and key in requests]
    median = lambda values: statistics.median(values) if values else float("nan")  # noqa: E731
    library = statistics.median(compared["library units"]) * 1000
    return (f"  median receipt, ms: library {library:.2f}; through zdfd {median([called[k] for k in keys]):.2f}: "
            f"job {median([jobs[k] for k in keys]):.2f}, request around it +"
            f"{median([requests[k] - jobs[k] for k in keys]):.2f}, call around the request +"
            f"{median([called[k] - requests[k] for k in keys]):.2f} (a call refused at once: {empty_ms:.2f})")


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
              f"{1 / statistics.median(compared['zdfd']):.0f}: {ratio:.3f}x (range {min(ratios):.3f} to "
              f"{max(ratios):.3f}) (goal >= 0.90x) {'met' if ratio >= 0.9 else 'MISSED'}")
        connection = http.client.HTTPConnection("127.0.0.1", zdfd.port, timeout=30)
        print(where_the_time_goes(compared, zdfd.log(), empty_call_ms(zdfd.port)))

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
