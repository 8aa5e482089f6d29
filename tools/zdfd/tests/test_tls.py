"""HTTPS: the service with a certificate and key speaks TLS only, TLS 1.2 or
later, and a pair that cannot serve is caught by --check-config."""

from __future__ import annotations

import socket
import ssl
import subprocess
import warnings

import pytest

from tls_pair import make_pair
from zdfd_process import ZDFD, paper_count, receipt, request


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


def handshake(port: int, ca, newest: ssl.TLSVersion) -> str:
    """The version agreed by a client that offers TLS 1.0 up to newest.
    Debian's OpenSSL offers nothing older than TLS 1.2 at its default
    security level; level 0, for this client only, lets it offer them, so
    that a refusal can only be the server's."""
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
    context.load_verify_locations(ca)
    context.set_ciphers("DEFAULT:@SECLEVEL=0")
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)  # naming TLS 1.0 and 1.1 warns: they are why we test
        context.minimum_version = ssl.TLSVersion.TLSv1
        context.maximum_version = newest
    with socket.create_connection(("127.0.0.1", port), timeout=30) as plain:
        with context.wrap_socket(plain, server_hostname="127.0.0.1") as tls:
            return tls.version()


@pytest.mark.parametrize("newest", ["TLSv1", "TLSv1_1"])
def test_a_client_offering_only_tls_1_0_or_1_1_is_refused_by_the_service(tmp_path, printers, service, newest):
    certificate, key = make_pair(tmp_path, "zdfd")
    zdfd = service(printers(["a"]), tls=(certificate, key))
    # The same client settings, allowed TLS 1.2, are served: what fails
    # below is the version alone.
    assert handshake(zdfd.port, certificate, ssl.TLSVersion.TLSv1_2) == "TLSv1.2"
    with pytest.raises(ssl.SSLError) as refused:
        handshake(zdfd.port, certificate, getattr(ssl.TLSVersion, newest))
    # The server's protocol_version alert (70), received by the client: the
    # client did offer the old version.
    assert refused.value.reason == "TLSV1_ALERT_PROTOCOL_VERSION", refused.value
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
