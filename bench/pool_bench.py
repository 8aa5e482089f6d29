#!/usr/bin/env python3
"""A pool against its printers: receipts per second through a pool of one
zdfd with four dfsim printers, against the sum of the printers' rates when
each is driven alone (its own receipts, one after the other, through the
same zdfd), and the database statements per receipt the pool costs.  It
starts its own PostgreSQL server (initdb in a temporary folder, a Unix
socket only, every statement logged so that they can be counted).

    python3 bench/pool_bench.py BUILD        # BUILD holds bin/zdfd and bin/dfsim

Prints one line per figure and its goal."""

from __future__ import annotations

import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tools" / "zdfd" / "tests"))

PRINTERS = 4
ALONE_RECEIPTS = 60
POOL_RECEIPTS = PRINTERS * ALONE_RECEIPTS
CLIENTS = 8
PORT = 54341


def receipt_json(key: str) -> dict:
    return {"cashier": "KASA1", "header": [key.upper()],
            "items": [{"name": f"TOWAR {i}", "quantity": "1", "rate": "A", "price": "1.00"} for i in range(10)],
            "payment": "20.00"}


class Server:
    def __init__(self, folder: Path) -> None:
        bindir = subprocess.run(["pg_config", "--bindir"], capture_output=True, text=True, check=True).stdout.strip()
        self.folder = folder
        self.log = folder / "server.log"
        self.runas = ["runuser", "-u", "postgres", "--"] if os.getuid() == 0 else []
        if self.runas:
            shutil.chown(folder, "postgres")
        subprocess.run([*self.runas, f"{bindir}/initdb", "-D", str(folder / "data"), "-U", "zdf", "--auth=trust",
                        "-E", "UTF8", "--no-sync"], check=True, capture_output=True, timeout=120)
        self.pg_ctl = [*self.runas, f"{bindir}/pg_ctl", "-D", str(folder / "data"), "-l", str(self.log), "-w",
                       "-t", "60"]
        options = f"-k {folder} -c listen_addresses='' -p {PORT} -c log_statement=all"
        subprocess.run([*self.pg_ctl, "-o", options, "start"], check=True, capture_output=True, timeout=120)
        self.location = f"host={folder} port={PORT} user=zdf dbname=postgres"

    def statements(self) -> int:
        text = self.log.read_text(errors="replace")
        return text.count("LOG:  statement:") + text.count("LOG:  execute")

    def stop(self) -> None:
        subprocess.run([*self.pg_ctl, "-m", "fast", "stop"], capture_output=True, timeout=120)


def main() -> int:
    build = Path(sys.argv[1]).resolve()
    os.environ.setdefault("ZDFD", str(build / "bin" / "zdfd"))
    os.environ.setdefault("ZORBIKDF_DFSIM", str(build / "bin" / "dfsim"))
    from zdfd_process import Zdfd, request, start_printers

    scratch = Path(tempfile.mkdtemp())
    server = Server(scratch)
    sims = start_printers(scratch / "printers", [f"p{n}" for n in range(PRINTERS)])
    zdfd = Zdfd(scratch / "zdfd", sims, journal=server.location, printer_extra='pool = "bench"\n').start()
    try:
        alone = 0.0
        for name in sims:
            began = time.monotonic()
            for n in range(ALONE_RECEIPTS):
                answer = request(zdfd.port, "POST", f"/v1/printers/{name}/receipts", receipt_json(f"{name}-a{n}"),
                                 headers={"Idempotency-Key": f"{name}-a{n}"})
                assert answer.status == 200, answer
            alone += ALONE_RECEIPTS / (time.monotonic() - began)

        keys = [f"b{n}" for n in range(POOL_RECEIPTS)]
        before = server.statements()
        began = time.monotonic()

        def client(share):
            for key in share:
                answer = request(zdfd.port, "POST", "/v1/pools/bench/receipts", receipt_json(key),
                                 headers={"Idempotency-Key": key})
                assert answer.status == 202, answer

        threads = [threading.Thread(target=client, args=(keys[c::CLIENTS],)) for c in range(CLIENTS)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        deadline = time.monotonic() + 600
        while time.monotonic() < deadline:
            listed = request(zdfd.port, "GET", "/v1/pools/bench/receipts?state=printed").body
            if len(listed["receipts"]) == POOL_RECEIPTS:
                break
            time.sleep(0.05)
        else:
            raise RuntimeError("the pool did not print every receipt in time")
        pooled = POOL_RECEIPTS / (time.monotonic() - began)
        statements = server.statements() - before
        print(f"pool of {PRINTERS} printers: {pooled:.1f} receipts/s; its printers alone, summed: {alone:.1f}/s; "
              f"ratio {pooled / alone:.2f} (goal >= 0.90)")
        print(f"database statements per pool receipt (queue, take, settle, the journal's, the idle members' "
              f"looks and this bench's polling): {statements / POOL_RECEIPTS:.1f} (report)")
    finally:
        zdfd.stop()
        for sim in sims.values():
            sim.stop()
        server.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
