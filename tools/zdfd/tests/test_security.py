"""Who may do what, and the bounds that keep one client from holding the
service: tokens and roles, origins, sizes, slow and many connections."""

from __future__ import annotations

import socket
import subprocess
import time

import pytest

from zdfd_process import ZDFD, receipt


@pytest.fixture
def guarded(printers, service):
    sims = printers(["a", "b"])
    zdfd = service(sims, start=False, tokens=True, extra='origins = ["https://till.example"]',
                   limits="idle_seconds = 1\nconnections = 4\nbody_bytes = 2048\nheader_bytes = 1024\n")
    tokens = {"till": zdfd.add_token("till-1", "till", "a"), "admin": zdfd.add_token("boss", "admin")}
    zdfd.start()
    return zdfd, tokens


@pytest.mark.parametrize("method, path, who, body, status, error", [
    ("GET", "/v1/printers/a", None, None, 401, "unauthorized"),
    ("GET", "/v1/printers/a", "wrong", None, 401, "unauthorized"),
    ("GET", "/v1/printers/a", "till", None, 200, None),
    ("GET", "/v1/printers/b", "till", None, 403, "forbidden"),
    ("POST", "/v1/printers/a/daily", "till", {}, 403, "forbidden"),
    ("POST", "/v1/printers/a/receipts/k/resolve", "till", {"printed": True}, 403, "forbidden"),
    ("GET", "/metrics", "till", None, 403, "forbidden"),
    ("GET", "/v1/printers/b", "admin", None, 200, None),
    ("GET", "/v1/health", None, None, 200, None),
])
def test_tokens_and_roles(guarded, method, path, who, body, status, error):
    zdfd, tokens = guarded
    token = tokens.get(who, who)
    answer = zdfd.call(method, path, body, token=token)
    assert answer.status == status, answer
    if error:
        assert answer.body["error"] == error


def test_a_till_sees_only_its_printers_and_prints_on_them(guarded):
    zdfd, tokens = guarded
    listed = zdfd.call("GET", "/v1/printers", token=tokens["till"])
    assert [p["id"] for p in listed.body["printers"]] == ["a"]
    printed = zdfd.call("POST", "/v1/printers/a/receipts", receipt("T-1"), headers={"Idempotency-Key": "t-1"},
                        token=tokens["till"])
    assert printed.status == 200 and printed.body["state"] == "printed"


def test_the_token_file_keeps_no_token(guarded):
    zdfd, tokens = guarded
    text = zdfd.tokens_file.read_text()
    assert tokens["till"] not in text and tokens["admin"] not in text
    assert text.startswith("till-1 till a ")
    assert (zdfd.tokens_file.stat().st_mode & 0o077) == 0


def test_origins(guarded):
    zdfd, tokens = guarded
    allowed = zdfd.call("GET", "/v1/printers/a", token=tokens["till"], headers={"Origin": "https://till.example"})
    assert allowed.status == 200 and allowed.headers["access-control-allow-origin"] == "https://till.example"
    preflight = zdfd.call("OPTIONS", "/v1/printers/a/receipts", headers={"Origin": "https://till.example"})
    assert preflight.status == 204 and "Idempotency-Key" in preflight.headers["access-control-allow-headers"]
    refused = zdfd.call("POST", "/v1/printers/a/receipts", receipt("O-1"), token=tokens["till"],
                        headers={"Origin": "https://evil.example", "Idempotency-Key": "o-1"})
    assert refused.status == 403 and refused.body["error"] == "origin"
    assert "access-control-allow-origin" not in refused.headers
    assert zdfd.call("GET", "/v1/printers/a/receipts/o-1", token=tokens["till"]).status == 404


def test_sizes(guarded):
    zdfd, tokens = guarded
    big = zdfd.call("POST", "/v1/printers/a/receipts", raw=b"{" + b" " * 4096 + b"}", token=tokens["till"],
                    headers={"Idempotency-Key": "big"})
    assert big.status == 413 and big.body["error"] == "body-too-large"
    header = zdfd.call("GET", "/v1/printers/a", token=tokens["till"], headers={"X-Filler": "x" * 2048})
    assert header.status == 431


def read_until_closed(sock: socket.socket, seconds: float) -> bytes:
    sock.settimeout(seconds)
    data = b""
    while True:
        chunk = sock.recv(4096)
        if not chunk:
            return data
        data += chunk


def test_a_slow_client_is_cut_off(guarded):
    zdfd, _ = guarded
    with socket.create_connection(("127.0.0.1", zdfd.port), timeout=10) as sock:
        sock.sendall(b"GET /v1/health HTTP/1.1\r\nHost: x\r\n")
        started = time.monotonic()
        assert read_until_closed(sock, 10) == b""
        assert time.monotonic() - started < 5
    assert zdfd.call("GET", "/v1/health").status == 200


def test_connections_past_the_limit_are_told_to_come_back(guarded):
    zdfd, _ = guarded
    held = [socket.create_connection(("127.0.0.1", zdfd.port), timeout=10) for _ in range(4)]
    try:
        time.sleep(0.2)
        with socket.create_connection(("127.0.0.1", zdfd.port), timeout=10) as extra:
            answer = read_until_closed(extra, 10)
        assert answer.startswith(b"HTTP/1.1 503") and b"too-many-connections" in answer and b"Retry-After" in answer
    finally:
        for sock in held:
            sock.close()
    deadline = time.monotonic() + 5
    while zdfd.call("GET", "/v1/health").status != 200 and time.monotonic() < deadline:
        time.sleep(0.05)


def test_no_listening_beyond_loopback_without_tokens(tmp_path):
    config = tmp_path / "zdfd.toml"
    tokens = tmp_path / "tokens"
    tokens.touch()
    config.write_text(f'listen = "0.0.0.0:0"\njournal = "j.db"\ntokens = "{tokens}"\n'
                      '[[printer]]\nid = "a"\ntcp = "127.0.0.1:9"\n')
    done = subprocess.run([str(ZDFD), "--config", str(config)], capture_output=True, text=True, timeout=30)
    assert done.returncode == 2 and "without a token" in done.stderr
