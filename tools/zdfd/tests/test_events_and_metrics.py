"""The event stream a web page follows, and the metrics a monitor reads."""

from __future__ import annotations

import json
import re
import socket
import time
from typing import Dict, List

from zdfd_process import receipt


class EventReader:
    def __init__(self, port: int, token: str = "") -> None:
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        auth = f"Authorization: Bearer {token}\r\n" if token else ""
        self.sock.sendall(f"GET /v1/events HTTP/1.1\r\nHost: x\r\n{auth}\r\n".encode())
        self.pending = b""
        head = self._until(b"\r\n\r\n")
        self.status = int(head.split()[1])
        self.headers = head.decode().lower()

    def _until(self, mark: bytes) -> bytes:
        deadline = time.monotonic() + 10
        while mark not in self.pending:
            assert time.monotonic() < deadline, "no event in time"
            chunk = self.sock.recv(4096)
            assert chunk, "the stream closed"
            self.pending += chunk
        part, self.pending = self.pending.split(mark, 1)
        return part

    def next(self) -> Dict[str, str]:
        while True:
            frame = self._until(b"\n\n").decode()
            fields = dict(line.split(": ", 1) for line in frame.splitlines() if not line.startswith(":"))
            if fields:
                return {"event": fields["event"], **json.loads(fields["data"])}

    def until(self, predicate) -> List[Dict[str, str]]:
        seen = []
        while True:
            event = self.next()
            seen.append(event)
            if predicate(event):
                return seen

    def close(self) -> None:
        self.sock.close()


def test_events_tell_status_and_job_progress_for_the_tokens_printers(printers, service):
    sims = printers(["a", "b"])
    zdfd = service(sims, start=False, tokens=True)
    till = zdfd.add_token("till-1", "till", "a")
    zdfd.start()
    reader = EventReader(zdfd.port, till)
    try:
        assert reader.status == 200 and "text/event-stream" in reader.headers
        first = reader.next()
        assert first["event"] == "status" and first["id"] == "a"
        answer = zdfd.call("POST", "/v1/printers/a/receipts", receipt("E-1"), headers={"Idempotency-Key": "e-1"},
                           token=till)
        assert answer.status == 200
        seen = reader.until(lambda e: e["event"] == "job" and e.get("state") == "done")
        jobs = [e for e in seen if e["event"] == "job"]
        assert [(j["key"], j["state"]) for j in jobs] == [("e-1", "running"), ("e-1", "done")]
        assert jobs[-1]["outcome"] == "printed" and jobs[-1]["status"] == 200
        assert all(e.get("printer", e.get("id")) == "a" for e in seen)
    finally:
        reader.close()
    refused = EventReader(zdfd.port)
    assert refused.status == 401
    refused.close()


def test_metrics_count_requests_jobs_and_links(printers, service):
    sims = printers(["a", "b"])
    zdfd = service(sims)
    zdfd.wait_status("a")
    zdfd.wait_status("b")
    assert zdfd.call("POST", "/v1/printers/a/receipts", receipt("M-1"), headers={"Idempotency-Key": "m-1"}).status == 200
    assert zdfd.call("POST", "/v1/printers/a/receipts", receipt("M-1", price="9.00"),
                     headers={"Idempotency-Key": "m-1"}).status == 409
    metrics = zdfd.call("GET", "/metrics")
    assert metrics.status == 200 and metrics.headers["content-type"].startswith("text/plain")
    text = metrics.raw.decode()
    assert 'zdfd_jobs_total{printer="a",kind="receipt",status="200"} 1' in text
    assert 'zdfd_jobs_total{printer="a",kind="receipt",status="409"} 1' in text
    assert 'zdfd_link_up{printer="b"} 1' in text
    assert 'zdfd_queue_length{printer="a"} 0' in text
    assert re.search(r'zdfd_requests_total\{method="POST",status="200"\} 1\n', text)
    assert re.search(r'zdfd_job_seconds_total\{printer="a"\} [0-9.]+\n', text)
    for line in text.splitlines():
        assert line.startswith("#") or re.fullmatch(r'[a-z_]+(\{[^}]*\})? [0-9.e+-]+', line), line
