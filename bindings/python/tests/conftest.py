"""Fixtures: the library under test, dfsim, printers opened on it over a
pseudo-terminal or TCP, and receipt journals.

ZORBIKDF_LIBRARY names the libzorbikdf.so under test; dfsim is taken from
ZORBIKDF_DFSIM, else from bin/dfsim beside the library (the build tree), and
the build tree from ZORBIKDF_BUILD, else the library's directory.  The
journal library is ZORBIKDF_JOURNAL_LIBRARY, else the build tree's."""

from __future__ import annotations

import os
import subprocess
import sys
from decimal import Decimal
from pathlib import Path
from typing import Callable, Dict, Iterator, List, Optional, Sequence

import pytest

import zorbikdf
from dfsim import Dfsim

SOURCE = Path(__file__).resolve().parents[3]
READ_TIMEOUT_MS = 500


@pytest.fixture(scope="session")
def library_path() -> Path:
    value = os.environ.get(zorbikdf.ENVIRONMENT_VARIABLE, "")
    if not value:
        pytest.fail(f"set {zorbikdf.ENVIRONMENT_VARIABLE} to the libzorbikdf.so under test")
    return Path(value).resolve()


@pytest.fixture(scope="session")
def build_directory(library_path: Path) -> Path:
    """The build tree of the library: ZORBIKDF_BUILD, else the library's own
    directory."""
    return Path(os.environ.get("ZORBIKDF_BUILD", "") or library_path.parent)


@pytest.fixture(scope="session")
def dfsim_program(library_path: Path) -> Path:
    program = Path(os.environ.get("ZORBIKDF_DFSIM", "") or library_path.parent / "bin" / "dfsim")
    if not program.is_file():
        pytest.fail(f"no dfsim at {program}: set ZORBIKDF_DFSIM")
    return program


@pytest.fixture(scope="session")
def journal_library_path(build_directory: Path) -> Path:
    value = os.environ.get(zorbikdf.JOURNAL_ENVIRONMENT_VARIABLE, "")
    path = Path(value) if value else build_directory / "libzorbikdf_journal.so.1"
    if not path.is_file():
        pytest.fail(f"no journal library at {path}: set {zorbikdf.JOURNAL_ENVIRONMENT_VARIABLE}")
    return path.resolve()


@pytest.fixture
def open_journal(journal_library_path: Path, tmp_path: Path) -> Iterator[Callable[..., zorbikdf.Journal]]:
    """Opens journals (journal.db in the test's directory unless named); they
    are closed when the test ends."""
    opened: List[zorbikdf.Journal] = []

    def open_at(path: Optional[Path] = None) -> zorbikdf.Journal:
        journal = zorbikdf.Journal(path or tmp_path / "journal.db", library=journal_library_path)
        opened.append(journal)
        return journal

    yield open_at
    for journal in opened:
        journal.close()


def bread_receipt() -> zorbikdf.Receipt:
    """The README's receipt: 2 x 3.50, paid with 10.00."""
    return zorbikdf.Receipt(items=[zorbikdf.Item(name="CHLEB", quantity="2", rate="A", price=Decimal("3.50"))],
                            payment=Decimal("10.00"), cashier="KASA1")


def run_python(code: str, environment: Dict[str, Optional[str]], arguments: Sequence[str] = ()
               ) -> subprocess.CompletedProcess:
    """Runs code in a fresh interpreter (nothing loaded yet, the package
    imported as the tests import it) with environment applied over ours (None
    removes a variable)."""
    env = dict(os.environ)
    for name, value in environment.items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    return subprocess.run([sys.executable, "-c", code, *arguments], env=env, capture_output=True, text=True,
                          timeout=60)


StartDfsim = Callable[..., Dfsim]


@pytest.fixture
def start_dfsim(dfsim_program: Path, tmp_path: Path) -> Iterator[StartDfsim]:
    """Starts dfsims that are stopped when the test ends."""
    started: List[Dfsim] = []

    def start(*options: str, link: str = "pty") -> Dfsim:
        transport = ["--pty"] if link == "pty" else ["--tcp", "0"]
        dfsim = Dfsim(dfsim_program, [*transport, *options], tmp_path / f"dfsim{len(started)}")
        started.append(dfsim)
        return dfsim

    yield start
    for dfsim in started:
        dfsim.stop()


def open_printer(dfsim: Dfsim, library: Optional[Path] = None) -> zorbikdf.Printer:
    """The printer on dfsim's pty, or on its TCP port when it has no pty."""
    if dfsim.pty is not None:
        return zorbikdf.Printer.serial(dfsim.pty, READ_TIMEOUT_MS, library=library)
    assert dfsim.tcp_port is not None
    return zorbikdf.Printer.tcp("127.0.0.1", dfsim.tcp_port, READ_TIMEOUT_MS, library=library)


@pytest.fixture(params=["pty", "tcp"])
def link(request: pytest.FixtureRequest) -> str:
    """Each test that takes it runs over a pty and over TCP."""
    return str(request.param)


@pytest.fixture
def printer_on(library_path: Path) -> Iterator[Callable[[Dfsim], zorbikdf.Printer]]:
    """Opens printers on dfsims; they are closed when the test ends."""
    opened: List[zorbikdf.Printer] = []

    def open_on(dfsim: Dfsim) -> zorbikdf.Printer:
        printer = open_printer(dfsim, library_path)
        opened.append(printer)
        return printer

    yield open_on
    for printer in opened:
        printer.close()
