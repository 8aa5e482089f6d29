"""HTTPS: the service with a certificate and key speaks TLS only, and a
pair that cannot serve is caught by --check-config."""

from __future__ import annotations

import socket
import ssl
import subprocess
from pathlib import Path
from typing import Tuple

import pytest

from zdfd_process import ZDFD, paper_count, receipt, request

OPENSSL_SECONDS = 60


def make_pair(directory: Path, name: str) -> Tuple[Path, Path]:
    """A self-signed certificate for 127.0.0.1 and its key."""
    certificate, key = directory / f"{name}.crt", directory / f"{name}.key"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", str(key), "-out", str(certificate)],
                   check=True, capture_output=True, timeout=OPENSSL_SECONDS)
    return certificate, key


def test_a_receipt_over_https_prints_once(tmp_path, printers, service):
    sims = printers(["a"])
    zdfd = service(sims, tls=make_pair(tmp_path, "zdfd"))
    assert zdfd.log().splitlines()[0].endswith(" https")
    headers = {"Idempotency-Key": "tls-1"}
    first = zdfd.call("POST", "/v1/printers/a/receipts", receipt("TLS-1"), headers=headers)
    assert first.status == 200 and first.body["state"] == "printed", first
    again = zdfd.call("POST", "/v1/printers/a/receipts", receipt("TLS-1"), headers=headers)
    assert again.status == 200 and again.body["already"] is True
    assert paper_count(sims["a"], "TLS-1") == 1


def test_plain_http_on_the_https_port_is_told_and_closed(tmp_path, printers, service):
    zdfd = service(printers(["a"]), tls=make_pair(tmp_path, "zdfd"))
    with socket.create_connection(("127.0.0.1", zdfd.port), timeout=30) as plain:
        plain.sendall(b"GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
        received = b""
        while chunk := plain.recv(4096):
            received += chunk
    head, _, body = received.partition(b"\r\n\r\n")
    assert head.startswith(b"HTTP/1.1 400 "), received
    assert b'"error":"https-required"' in body
    # The refusal ends the connection: the loop above saw its end.
    assert b"Connection: close" in head


def test_a_client_that_does_not_trust_the_certificate_gets_no_answer(tmp_path, printers, service):
    zdfd = service(printers(["a"]), tls=make_pair(tmp_path, "zdfd"))
    stranger, _ = make_pair(tmp_path, "stranger")
    with pytest.raises(ssl.SSLCertVerificationError):
        request(zdfd.port, "GET", "/v1/health", tls_ca=stranger)
    # The failed handshake leaves the service serving.
    assert zdfd.call("GET", "/v1/health").status == 200


def check(tmp_path, lines):
    path = tmp_path / "zdfd.toml"
    path.write_text("\n".join(lines + ['[[printer]]', 'id = "a"', 'tcp = "127.0.0.1:9"']) + "\n")
    done = subprocess.run([str(ZDFD), "--check-config", str(path)], capture_output=True, text=True, timeout=30)
    return done.returncode, done.stdout, done.stderr.replace(str(path), "FILE")


@pytest.mark.parametrize("certificate, key, expected", [
    ("zdfd.crt", "other.key", "FILE:3: tls_key other.key is not the key of the certificate"),
    ("zdfd.crt", "missing.key", "FILE:3: tls_key missing.key cannot be used"),
    ("zdfd.key", "zdfd.key", "FILE:2: tls_certificate zdfd.key cannot be used"),
    ("zdfd.crt", None, "FILE:2: tls_certificate and tls_key go together"),
    (None, "zdfd.key", "FILE:2: tls_certificate and tls_key go together"),
])
def test_a_pair_that_cannot_serve_is_named_with_its_line(tmp_path, certificate, key, expected):
    make_pair(tmp_path, "zdfd")
    make_pair(tmp_path, "other")
    lines = ['journal = "j.db"']
    if certificate:
        lines.append(f'tls_certificate = "{certificate}"')
    if key:
        lines.append(f'tls_key = "{key}"')
    code, _, err = check(tmp_path, lines)
    assert code == 2
    assert expected in err.replace(str(tmp_path) + "/", ""), err


def test_a_matching_pair_is_good(tmp_path):
    make_pair(tmp_path, "zdfd")
    code, out, _ = check(tmp_path, ['journal = "j.db"', 'tls_certificate = "zdfd.crt"', 'tls_key = "zdfd.key"'])
    assert code == 0 and "good, 1 printer" in out
