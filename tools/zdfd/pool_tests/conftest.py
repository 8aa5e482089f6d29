"""Fixtures of the pools' tests: the suite's PostgreSQL server (its socket
folder and port in ZDF_TEST_PG_HOST and ZDF_TEST_PG_PORT), dfsim printers,
and zdfd instances whose printers are members of one pool, all stopped at
the end of each test."""

from __future__ import annotations

import itertools
import os
import sys
from pathlib import Path
from typing import Callable, Dict, Iterator, List

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests"))
from zdfd_process import Dfsim, Zdfd, start_printers  # noqa: E402

SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "WARNING: ThreadSanitizer")
_pool_numbers = itertools.count()


def database() -> str:
    host = os.environ.get("ZDF_TEST_PG_HOST")
    if not host:
        pytest.fail("ZDF_TEST_PG_HOST is not set: run the pools' tests through scripts/suites/46-pools.sh")
    return f"host={host} port={os.environ['ZDF_TEST_PG_PORT']} user={os.environ['ZDF_TEST_PG_USER']} dbname=postgres"


@pytest.fixture
def pool_name() -> str:
    """A pool of this test's own, so that tests share the database and
    nothing else."""
    return f"p{os.getpid()}-{next(_pool_numbers)}"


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
def instance(tmp_path: Path, pool_name: str) -> Iterator[Callable[..., Zdfd]]:
    """instance(sims, lease_seconds=...) : a zdfd whose printers are all in
    the test's pool, on the suite's database (or the journal location
    given); tokens: it takes tokens, added before it starts."""
    started: List[Zdfd] = []

    def make(sims: Dict[str, Dfsim], lease_seconds: int = 10, start: bool = True, journal: str = "",
             tokens: bool = False) -> Zdfd:
        zdfd = Zdfd(tmp_path / f"zdfd{len(started)}", sims, journal=journal or database(), tokens=tokens,
                    limits=f"lease_seconds = {lease_seconds}\n", printer_extra=f'pool = "{pool_name}"\n')
        started.append(zdfd)
        return zdfd.start() if start else zdfd

    yield make
    for zdfd in started:
        zdfd.stop()
    for zdfd in started:
        found = [line for line in zdfd.log().splitlines() if any(mark in line for mark in SANITIZER_MARKS)]
        assert not found, "the sanitizer spoke:\n" + zdfd.log()
