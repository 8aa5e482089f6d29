#!/usr/bin/env python3
"""zdfd.exe under wine, printing over TCP to a dfsim of the POSIX build:
    run_zdfd_test.py DFSIM ZDFD-EXE VERSION

--version and --check-config (a good file; a bad one, each mistake with its
line, TLS and pools refused as not built); a configuration with TLS refused
at start too; a token added by zdfd.exe is stored as its SHA-256, in a file
only its owner may read.  Then the service on a free port of 127.0.0.1: a
receipt under an Idempotency-Key prints once and says so; the same key again
gives the stored result and sends nothing; Ctrl+C (wine turns SIGINT into
the console's Ctrl+C) drains: the receipt in hand prints, a new one is
refused; after a restart the journal still holds every outcome."""

from __future__ import annotations

import hashlib
import http.client
import json
import os
import re
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path

DFSIM, EXE, VERSION = sys.argv[1], sys.argv[2], sys.argv[3]
# Wine starts slowly, the more so on a loaded machine: each wait is bounded,
# generously.
START_SECONDS = 180
STOP_SECONDS = 120
COMMAND_SECONDS = 180
REQUEST_SECONDS = 60

work = Path(tempfile.mkdtemp(prefix="zdfd-win-"))
started: list[subprocess.Popen] = []
checks = failures = 0


def check(what: str, ok: bool, detail: str = "") -> None:
    global checks, failures
    checks += 1
    if not ok:
        failures += 1
        print(f"FAILED: {what}" + (f"\n{detail}" if detail else ""), flush=True)


def winpath(path: Path) -> str:
    return "Z:" + str(path).replace("/", "\\")


def loader() -> list[str]:
    """Wine's loader of the program's own architecture, which runs it in the
    process it starts: the wine command would hand a 64-bit program to
    start.exe in a process of its own, whose PID the test would not have."""
    with open(EXE, "rb") as exe:
        header = exe.read(4096)
    pe = struct.unpack_from("<I", header, 0x3C)[0]
    machine = struct.unpack_from("<H", header, pe + 4)[0]
    name = {0x14C: "wine", 0x8664: "wine64"}[machine]
    for directory in ("/usr/lib/wine", *os.environ.get("PATH", "").split(":")):
        if os.access(os.path.join(directory, name), os.X_OK):
            return [os.path.join(directory, name)]
    raise SystemExit(f"no {name} loader for {EXE}")


def without_wine(text: str) -> str:
    """The program's own lines: LF line ends, wine's diagnostics (when
    WINEDEBUG lets them through) left out."""
    lines = text.replace("\r\n", "\n").splitlines(keepends=True)
    return "".join(line for line in lines if not re.match(r"[0-9a-f]{4}:(err|fixme|warn|trace):", line))


def wine(*args: str) -> subprocess.CompletedProcess:
    """zdfd.exe run to its end."""
    result = subprocess.run([*LOADER, EXE, *args], capture_output=True, text=True, stdin=subprocess.DEVNULL,
                            timeout=COMMAND_SECONDS)
    result.stdout = without_wine(result.stdout)
    result.stderr = without_wine(result.stderr)
    return result


def wait_for(what: str, condition, seconds: float) -> bool:
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.1)
    print(f"gave up waiting for {what} after {seconds} s", flush=True)
    return False


class Printer:
    """A native dfsim on a TCP port of 127.0.0.1."""

    def __init__(self, *options: str) -> None:
        self.paper = work / "paper.txt"
        self.received = work / "received.bin"
        out = work / "dfsim.out"
        self.process = subprocess.Popen([DFSIM, "--tcp", "0", "--paper", str(self.paper), "--received",
                                         str(self.received), *options], stdout=open(out, "w"),
                                        stderr=subprocess.STDOUT)
        started.append(self.process)
        if not wait_for("dfsim", lambda: "ready" in out.read_text().split(), 10):
            raise SystemExit("dfsim did not get ready")
        self.port = int(re.search(r"^tcp \S+ (\d+)$", out.read_text(), re.M).group(1))

    def count(self, text: str) -> int:
        if not self.paper.exists():
            return 0
        return sum(1 for line in self.paper.read_text().splitlines() if line.strip() == text)

    def bytes_received(self) -> int:
        return self.received.stat().st_size if self.received.exists() else 0

    def sent_since(self, offset: int) -> bytes:
        """What the printer was sent after the first offset bytes."""
        return self.received.read_bytes()[offset:] if self.received.exists() else b""


class Service:
    """zdfd.exe serving until stopped; its log in zdfd-N.log."""

    runs = 0

    def __init__(self, config: Path) -> None:
        Service.runs += 1
        self.log_path = work / f"zdfd-{Service.runs}.log"
        self.process = subprocess.Popen([*LOADER, EXE, "--config", winpath(config)], stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=open(self.log_path, "w"))
        started.append(self.process)
        self.port = 0
        listening = lambda: re.search(r"^listening 127\.0\.0\.1:(\d+) ", self.log(), re.M)
        if not wait_for("zdfd.exe to listen", lambda: listening() or self.process.poll() is not None,
                        START_SECONDS) or not listening():
            raise SystemExit("zdfd.exe did not listen:\n" + self.log())
        self.port = int(listening().group(1))

    def log(self) -> str:
        return without_wine(self.log_path.read_text(errors="replace"))

    def connection(self) -> http.client.HTTPConnection:
        return http.client.HTTPConnection("127.0.0.1", self.port, timeout=REQUEST_SECONDS)

    def call(self, method: str, path: str, body=None, headers=None, connection=None):
        own = connection is None
        connection = connection or self.connection()
        headers = dict(headers or {})
        data = None
        if body is not None:
            data = json.dumps(body)
            headers["Content-Type"] = "application/json"
        connection.request(method, path, body=data, headers=headers)
        response = connection.getresponse()
        text = response.read()
        if own:
            connection.close()
        return response.status, (json.loads(text) if text.strip() else None)

    def stop(self) -> int | None:
        """Ctrl+C by the process's PID; its exit status, None when it did not end."""
        self.process.send_signal(signal.SIGINT)
        try:
            return self.process.wait(timeout=STOP_SECONDS)
        except subprocess.TimeoutExpired:
            return None


def receipt(name: str) -> dict:
    return {"cashier": "KASA1", "header": [name],
            "items": [{"name": "CHLEB", "quantity": "2", "rate": "A", "price": "3.50"}], "payment": "10.00"}


LOADER = loader()


def main() -> None:
    version = wine("--version")
    check("--version: exit 0", version.returncode == 0, version.stderr)
    check("--version: the project's version", version.stdout.strip() == f"zdfd {VERSION}", version.stdout)

    sim = Printer("--baud", "9600")
    tokens = work / "tokens.txt"
    # A relative path is taken from the configuration's folder, a Windows
    # one here, an absolute one as it is; status reads only after jobs, so
    # that the bytes dfsim receives are the jobs' own.
    good = work / "zdfd.toml"
    good.write_text(f'listen = "127.0.0.1:0"\njournal = "receipts.db"\ntokens = \'{winpath(tokens)}\'\n'
                    "[limits]\nstatus_seconds = 3600\n"
                    f'[[printer]]\nid = "till"\ntcp = "127.0.0.1:{sim.port}"\n')
    bad = work / "bad.toml"
    bad.write_text('listen = "127.0.0.1:0"\njournal = "receipts.db"\n'
                   'tls_certificate = "server.pem"\ntls_key = "server.key"\n'
                   f'[[printer]]\nid = "till"\ntcp = "127.0.0.1:{sim.port}"\npool = "orders"\ncolour = "red"\n')

    checked = wine("--check-config", winpath(good))
    check("--check-config good: exit 0", checked.returncode == 0, checked.stderr)
    check("--check-config good: says so", checked.stdout.strip() == f"{winpath(good)}: good, 1 printer",
          checked.stdout)
    checked = wine("--check-config", winpath(bad))
    check("--check-config bad: exit 2", checked.returncode == 2, checked.stdout + checked.stderr)
    expected = [
        f"{winpath(bad)}:3: tls_certificate: this zdfd was built without TLS (OpenSSL)",
        f"{winpath(bad)}:4: tls_key: this zdfd was built without TLS (OpenSSL)",
        f"{winpath(bad)}:8: printer[0].pool orders: this zdfd was built without PostgreSQL (libpq)",
        f"{winpath(bad)}:9: unknown key printer[0].colour",
    ]
    lines = checked.stderr.splitlines()
    check("--check-config bad: each mistake with its line, in the file's order",
          len(lines) == len(expected) and all(line.startswith(e) for line, e in zip(lines, expected)),
          checked.stderr)
    refused = wine("--config", winpath(bad))
    check("start with TLS configured: exit 2", refused.returncode == 2, refused.stderr)
    check("start with TLS configured: names the key", ":3: tls_certificate: this zdfd was built without TLS"
          in refused.stderr and "listening" not in refused.stderr, refused.stderr)
    check("bad configuration: nothing sent", sim.bytes_received() == 0)

    added = wine("token", "add", "till1", "--role", "till", "--tokens", winpath(tokens))
    token = added.stdout.strip()
    check("token add: exit 0 and a token", added.returncode == 0 and re.fullmatch("[0-9a-f]{64}", token) is not None,
          added.stdout + added.stderr)
    stored = tokens.read_text().split() if tokens.exists() else []
    check("token add: only its SHA-256 stored",
          stored == ["till1", "till", "*", hashlib.sha256(token.encode()).hexdigest()], str(stored))
    # Wine shows a file's access list in its mode: the owner's entry as the
    # owner's and group's bits, no entry for anyone else as none for others
    # (a file wine makes without one is readable by all).
    mode = stat.S_IMODE(tokens.stat().st_mode) if tokens.exists() else None
    check("token add: a file no other account may read", mode is not None and mode & 0o007 == 0, oct(mode or 0))
    auth = {"Authorization": f"Bearer {token}"}

    zdfd = Service(good)
    status, body = zdfd.call("GET", "/v1/health")
    check("health: 200", status == 200, str(body))
    status, body = zdfd.call("POST", "/v1/printers/till/receipts", receipt("WIN-1"), {"Idempotency-Key": "win-1"})
    check("a receipt without the token: 401, nothing of it sent", status == 401 and b"WIN-1" not in sim.sent_since(0),
          str(body))
    key1 = {"Idempotency-Key": "win-1", **auth}
    status, body = zdfd.call("POST", "/v1/printers/till/receipts", receipt("WIN-1"), key1)
    check("receipt: printed", status == 200 and body["state"] == "printed" and body["already"] is False, str(body))
    check("receipt: once on the paper", sim.count("WIN-1") == 1)
    check("receipt: its lines are what the printer was sent", b"WIN-1" in sim.sent_since(0)
          and b"CHLEB" in sim.sent_since(0))
    sent = sim.bytes_received()
    status, body = zdfd.call("POST", "/v1/printers/till/receipts", receipt("WIN-1"), key1)
    check("the same key again: the stored result", status == 200 and body["state"] == "printed"
          and body["already"] is True, str(body))
    # The worker reads the printer's status after each job, this one too:
    # what must not go out is the receipt.
    check("the same key again: nothing of the receipt sent, once on the paper",
          b"WIN-1" not in sim.sent_since(sent) and b"CHLEB" not in sim.sent_since(sent) and sim.count("WIN-1") == 1)
    wrong = {"items": [{"name": "ZLY", "quantity": "1", "rate": "Q", "price": "1.00"}]}
    sent = sim.bytes_received()
    status, body = zdfd.call("POST", "/v1/printers/till/receipts", wrong, {**auth, "Idempotency-Key": "wrong"})
    check("a receipt that is no receipt: 400 naming the field, nothing of it sent",
          status == 400 and body["pointer"] == "/items/0/rate" and b"ZLY" not in sim.sent_since(sent), str(body))

    # The drain: a receipt in hand when Ctrl+C comes prints; one asked for
    # on a connection open since before is refused.
    status, body = zdfd.call("POST", "/v1/printers/till/receipts?wait=0", receipt("WIN-2"),
                             {"Idempotency-Key": "win-2", **auth})
    check("a receipt left running: 202", status == 202, str(body))
    held = zdfd.connection()
    zdfd.call("GET", "/v1/health", connection=held)
    zdfd.process.send_signal(signal.SIGINT)
    wait_for("the drain to begin", lambda: "stopping:" in zdfd.log(), STOP_SECONDS)
    status, body = zdfd.call("POST", "/v1/printers/till/receipts", receipt("LATE"),
                             {"Idempotency-Key": "late", **auth}, connection=held)
    held.close()
    check("during the drain: a new receipt refused", status == 503 and body["error"] == "stopping", str(body))
    try:
        ended = zdfd.process.wait(timeout=STOP_SECONDS)
    except subprocess.TimeoutExpired:
        ended = None
    check("Ctrl+C: exit 0 after the drain", ended == 0, zdfd.log())
    check("the journal beside the configuration", (work / "receipts.db").is_file(), str(list(work.iterdir())))
    check("Ctrl+C: the receipt in hand printed", sim.count("WIN-2") == 1)
    check("Ctrl+C: the late one not", sim.count("LATE") == 0)
    log = zdfd.log().splitlines()
    check("Ctrl+C: the log says stopping, then stopped", any(l.startswith("stopping:") for l in log)
          and bool(log) and log[-1] == "stopped", "\n".join(log[-5:]))

    # The journal outlives the process.
    zdfd = Service(good)
    for key, name in (("win-1", "WIN-1"), ("win-2", "WIN-2")):
        status, body = zdfd.call("GET", f"/v1/printers/till/receipts/{key}", headers=auth)
        check(f"after a restart: {key} printed, from the journal",
              status == 200 and body["state"] == "printed" and body["total"] == "7.00", str(body))
    sent = sim.bytes_received()
    status, body = zdfd.call("POST", "/v1/printers/till/receipts", receipt("WIN-1"), key1)
    check("after a restart: the same key is the stored result", status == 200 and body["already"] is True, str(body))
    check("after a restart: nothing of the receipt sent, once on the paper",
          b"CHLEB" not in sim.sent_since(sent) and sim.count("WIN-1") == 1)
    check("second run: Ctrl+C ends it", zdfd.stop() == 0, zdfd.log())


try:
    main()
finally:
    for process in reversed(started):
        if process.poll() is None:
            process.kill()
            process.wait(timeout=STOP_SECONDS)
    subprocess.run(["rm", "-rf", str(work)])
print(f"{checks - failures} passed, {failures} failed")
sys.exit(1 if failures else 0)
