"""Calls on a pool through any of its instances, and what its printers'
paper shows."""

from __future__ import annotations

import re
import time
from typing import Dict, Iterable, List, Optional

from zdfd_process import Dfsim, Zdfd, receipt

SETTLE_SECONDS = 120
FINAL_STATES = ("printed", "refused", "in-doubt")


def key_line(key: str) -> str:
    """The receipt's header line that names it on the paper."""
    return key.upper()


def pool_receipt(key: str) -> Dict:
    return receipt(key_line(key))


def post(zdfd: Zdfd, pool: str, key: str, body=None, token: Optional[str] = None):
    return zdfd.call("POST", f"/v1/pools/{pool}/receipts", body if body is not None else pool_receipt(key),
                     headers={"Idempotency-Key": key}, token=token)


def show(zdfd: Zdfd, pool: str, key: str, token: Optional[str] = None):
    return zdfd.call("GET", f"/v1/pools/{pool}/receipts/{key}", token=token)


def wait_final(zdfd: Zdfd, pool: str, keys: Iterable[str], seconds: float = SETTLE_SECONDS,
               token: Optional[str] = None) -> Dict[str, Dict]:
    """Each key's row once it is in a final state (read with token)."""
    pending = set(keys)
    rows: Dict[str, Dict] = {}
    deadline = time.monotonic() + seconds
    while pending and time.monotonic() < deadline:
        for key in sorted(pending):
            answer = show(zdfd, pool, key, token)
            assert answer.status == 200, answer
            if answer.body["state"] in FINAL_STATES:
                rows[key] = answer.body
                pending.discard(key)
        if pending:
            time.sleep(0.1)
    assert not pending, f"still on their way after {seconds} s: {sorted(pending)[:20]}"
    return rows


def paper_keys(sims: Iterable[Dfsim]) -> Dict[str, List[str]]:
    """For each printer's paper (by its file), the key lines of the receipts
    it printed whole (a sale's total on them), in the order printed."""
    found: Dict[str, List[str]] = {}
    for sim in sims:
        keys: List[str] = []
        for block in re.split(r"^=+$", sim.paper(), flags=re.M):
            lines = [line.strip() for line in block.splitlines()]
            if any(line.startswith("SUMA PLN") for line in lines):
                keys += [line for line in lines if re.fullmatch(r"[A-Z0-9-]+-K\d+", line)]
        found[str(sim.paper_file)] = keys
    return found
