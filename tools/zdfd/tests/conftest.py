"""Fixtures of the service's tests: dfsim printers and a zdfd on them, all
stopped at the end of each test."""

from __future__ import annotations

from pathlib import Path
from typing import Callable, Dict, Iterator, List

import pytest

from zdfd_process import Dfsim, Zdfd, start_printers

SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "WARNING: ThreadSanitizer")


@pytest.fixture
def printers(tmp_path: Path) -> Iterator[Callable[..., Dict[str, Dfsim]]]:
    started: List[Dfsim] = []

    def make(names: List[str], options: Dict[str, List[str]] = None) -> Dict[str, Dfsim]:
        sims = start_printers(tmp_path / "printers", names, options)
        started.extend(sims.values())
        return sims

    yield make
    for sim in started:
        sim.stop()


@pytest.fixture
def service(tmp_path: Path) -> Iterator[Callable[..., Zdfd]]:
    started: List[Zdfd] = []

    def make(sims: Dict[str, Dfsim], start: bool = True, **options) -> Zdfd:
        zdfd = Zdfd(tmp_path / f"zdfd{len(started)}", sims, **options)
        started.append(zdfd)
        return zdfd.start() if start else zdfd

    yield make
    for zdfd in started:
        zdfd.stop()
    for zdfd in started:
        found = [line for line in zdfd.log().splitlines() if any(mark in line for mark in SANITIZER_MARKS)]
        assert not found, "the sanitizer spoke:\n" + zdfd.log()
