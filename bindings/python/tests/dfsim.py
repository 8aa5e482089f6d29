"""dfsim, the virtual printer, as a child process of a test."""

from __future__ import annotations

import os
import selectors
import subprocess
import time
from pathlib import Path
from typing import List, Optional

START_SECONDS = 10
STOP_SECONDS = 5


class Dfsim:
    """dfsim started with the given options (plus --paper and --received in
    ``directory``); waits for its "ready" line."""

    def __init__(self, program: Path, options: List[str], directory: Path) -> None:
        directory.mkdir(parents=True, exist_ok=True)
        self.paper_file = directory / "paper.txt"
        self.received_file = directory / "received.bin"
        self.pty: Optional[str] = None
        self.tcp_port: Optional[int] = None
        self.announcement = ""
        self._process = subprocess.Popen(
            [str(program), *options, "--paper", str(self.paper_file), "--received", str(self.received_file)],
            stdout=subprocess.PIPE,
            stdin=subprocess.DEVNULL,
        )
        try:
            self._wait_ready()
        except BaseException:
            self.stop()
            raise

    def _wait_ready(self) -> None:
        assert self._process.stdout is not None
        stream = self._process.stdout
        os.set_blocking(stream.fileno(), False)
        selector = selectors.DefaultSelector()
        selector.register(stream, selectors.EVENT_READ)
        deadline = time.monotonic() + START_SECONDS
        pending = b""
        try:
            while True:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise RuntimeError(f"dfsim was not ready within {START_SECONDS} s: {self.announcement!r}")
                if not selector.select(left):
                    continue
                chunk = stream.read()
                if not chunk:
                    raise RuntimeError(f"dfsim ended before it was ready: {self.announcement!r}")
                pending += chunk
                *lines, pending = pending.split(b"\n")
                for raw in lines:
                    line = raw.decode()
                    if line == "ready":
                        return
                    self.announcement += line + "\n"
                    if line.startswith("pty "):
                        self.pty = line.split(" ", 1)[1]
                    elif line.startswith("tcp "):
                        self.tcp_port = int(line.split()[2])
        finally:
            selector.close()

    def paper(self) -> str:
        """The virtual paper so far."""
        return self.paper_file.read_text(encoding="utf-8") if self.paper_file.exists() else ""

    def received(self) -> bytes:
        """Every byte dfsim has read from the till so far."""
        return self.received_file.read_bytes() if self.received_file.exists() else b""

    def stop(self) -> None:
        """Stops dfsim (SIGTERM to its process) and waits for it."""
        if self._process.poll() is None:
            self._process.terminate()
            try:
                self._process.wait(STOP_SECONDS)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait(STOP_SECONDS)
        if self._process.stdout is not None:
            self._process.stdout.close()
