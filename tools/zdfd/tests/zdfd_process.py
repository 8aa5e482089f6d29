"""zdfd as a child process of a test, on dfsim printers, and a small HTTP
client that shows every part of an answer."""

from __future__ import annotations

import http.client
import json
import os
import signal
import ssl
import subprocess
import sys
import time
from pathlib import Path
from typing import Any, Dict, List, Optional, Tuple

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "bindings" / "python" / "tests"))
from dfsim import Dfsim  # noqa: E402  (the binding's tests' own dfsim runner, shared)
from openapi_check import OpenApi  # noqa: E402

ZDFD = Path(os.environ.get("ZDFD", "zdfd"))
DFSIM = Path(os.environ.get("ZORBIKDF_DFSIM", "dfsim"))
START_SECONDS = 20
STOP_SECONDS = 30
HTTP_SECONDS = 60


class Answer:
    def __init__(self, status: int, headers: Dict[str, str], raw: bytes) -> None:
        self.status = status
        self.headers = headers
        self.raw = raw
        try:
            self.body: Any = json.loads(raw) if raw else None
        except ValueError:
            self.body = None

    def __repr__(self) -> str:
        return f"Answer({self.status}, {self.raw[:400]!r})"


def request(port: int, method: str, path: str, body: Any = None, headers: Optional[Dict[str, str]] = None,
            token: Optional[str] = None, raw: Optional[bytes] = None, tls_ca: Optional[Path] = None) -> Answer:
    """tls_ca: speak HTTPS, trusting only that certificate."""
    if tls_ca is None:
        connection: http.client.HTTPConnection = http.client.HTTPConnection("127.0.0.1", port, timeout=HTTP_SECONDS)
    else:
        context = ssl.create_default_context(cafile=str(tls_ca))
        connection = http.client.HTTPSConnection("127.0.0.1", port, timeout=HTTP_SECONDS, context=context)
    try:
        sent = dict(headers or {})
        if token is not None:
            sent["Authorization"] = f"Bearer {token}"
        data = raw if raw is not None else (json.dumps(body).encode() if body is not None else None)
        if data is not None:
            sent.setdefault("Content-Type", "application/json")
        connection.request(method, path, body=data, headers=sent)
        response = connection.getresponse()
        return Answer(response.status, {k.lower(): v for k, v in response.getheaders()}, response.read())
    finally:
        connection.close()


class Zdfd:
    """zdfd with the given printers (id -> dfsim) and extra configuration
    text; waits for its "listening" line."""

    def __init__(self, directory: Path, printers: Dict[str, Dfsim], extra: str = "", tokens: bool = False,
                 limits: str = "", printer_extra: str = "", journal: Optional[Path] = None,
                 status_seconds: int = 3600, tls: Optional[Tuple[Path, Path]] = None) -> None:
        directory.mkdir(parents=True, exist_ok=True)
        self.directory = directory
        self.journal = journal or directory / "journal.db"
        self.log_file = directory / "zdfd.log"
        self.config_file = directory / "zdfd.toml"
        self.tokens_file = directory / "tokens"
        lines = ['listen = "127.0.0.1:0"', f'journal = "{self.journal}"']
        # tls: (certificate, key); the clients then trust that certificate.
        self.tls_ca = tls[0] if tls else None
        if tls:
            lines += [f'tls_certificate = "{tls[0]}"', f'tls_key = "{tls[1]}"']
        if tokens:
            lines.append(f'tokens = "{self.tokens_file}"')
        lines.append(extra)
        # The tests read the status only when they ask for it, so that the
        # bytes each printer is sent are the same on every run.
        lines.append(f"[limits]\nstatus_seconds = {status_seconds}\n" + limits)
        for name, sim in printers.items():
            lines.append(f'[[printer]]\nid = "{name}"\ntcp = "127.0.0.1:{sim.tcp_port}"\n{printer_extra}')
        self.config_file.write_text("\n".join(lines) + "\n")
        self.port = 0
        self.openapi: Optional[OpenApi] = None
        self._process: Optional[subprocess.Popen] = None

    def add_token(self, name: str, role: str, printers: str = "") -> str:
        command = [str(ZDFD), "--config", str(self.config_file), "token", "add", name, "--role", role]
        if printers:
            command += ["--printers", printers]
        done = subprocess.run(command, capture_output=True, text=True, timeout=30, check=True)
        return done.stdout.strip()

    def start(self) -> "Zdfd":
        self._log = open(self.log_file, "ab")
        offset = self.log_file.stat().st_size
        self._process = subprocess.Popen([str(ZDFD), "--config", str(self.config_file)], stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=self._log)
        deadline = time.monotonic() + START_SECONDS
        while time.monotonic() < deadline:
            text = self.log_file.read_bytes()[offset:].decode(errors="replace")
            for line in text.splitlines():
                if line.startswith("listening "):
                    self.port = int(line.split()[1].rsplit(":", 1)[1])
                    return self
            if self._process.poll() is not None:
                raise RuntimeError(f"zdfd ended ({self._process.returncode}): {text}")
            time.sleep(0.02)
        self.kill()
        raise RuntimeError("zdfd did not listen in time")

    def log(self) -> str:
        return self.log_file.read_text(errors="replace")

    def call(self, method: str, path: str, body: Any = None, **options: Any) -> Answer:
        """The answer, held against the OpenAPI document."""
        answer = request(self.port, method, path, body, tls_ca=self.tls_ca, **options)
        if self.openapi is None:
            self.openapi = OpenApi(request(self.port, "GET", "/v1/openapi.json", tls_ca=self.tls_ca).body)
        if method != "OPTIONS":
            self.openapi.check(method, path, answer.status, answer.headers.get("content-type", ""), answer.body,
                              answer.headers)
        return answer

    @property
    def pid(self) -> int:
        assert self._process is not None
        return self._process.pid

    def wait_status(self, printer: str, seconds: float = 10) -> Dict[str, Any]:
        """The printer's status once its worker has read one."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            answer = self.call("GET", f"/v1/printers/{printer}")
            if answer.status == 200 and answer.body["status"] is not None:
                return answer.body
            time.sleep(0.05)
        raise AssertionError(f"printer {printer} has no status after {seconds} s")

    def terminate(self) -> int:
        assert self._process is not None
        self._process.send_signal(signal.SIGTERM)
        return self._process.wait(STOP_SECONDS)

    def kill(self) -> None:
        if self._process is not None and self._process.poll() is None:
            self._process.kill()
            self._process.wait(STOP_SECONDS)

    def running(self) -> bool:
        return self._process is not None and self._process.poll() is None

    def stop(self) -> None:
        if self.running():
            try:
                self.terminate()
            except subprocess.TimeoutExpired:
                self.kill()
        if self._process is not None:
            self._log.close()


def receipt(key_line: str, price: str = "3.50", quantity: str = "2", total: Optional[str] = None) -> Dict[str, Any]:
    """A small receipt whose first header line names it on the paper."""
    body: Dict[str, Any] = {"cashier": "KASA1", "header": [key_line],
                            "items": [{"name": "CHLEB", "quantity": quantity, "rate": "A", "price": price}],
                            "payment": "100.00"}
    if total is not None:
        body["total"] = total
    return body


def paper_count(sim: Dfsim, text: str) -> int:
    return sum(1 for line in sim.paper().splitlines() if line.strip() == text)


def start_printers(directory: Path, names: List[str], options: Optional[Dict[str, List[str]]] = None) -> Dict[str, Dfsim]:
    sims: Dict[str, Dfsim] = {}
    try:
        for name in names:
            sims[name] = Dfsim(DFSIM, ["--tcp", "0", *((options or {}).get(name, []))], directory / name)
    except BaseException:
        for sim in sims.values():
            sim.stop()
        raise
    return sims
