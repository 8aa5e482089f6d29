"""Certificates the tests make for themselves with openssl req."""

from __future__ import annotations

import subprocess
from pathlib import Path
from typing import Tuple

OPENSSL_SECONDS = 60


def make_pair(directory: Path, name: str) -> Tuple[Path, Path]:
    """A self-signed certificate for 127.0.0.1 and its key."""
    certificate, key = directory / f"{name}.crt", directory / f"{name}.key"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", str(key), "-out", str(certificate)],
                   check=True, capture_output=True, timeout=OPENSSL_SECONDS)
    return certificate, key
