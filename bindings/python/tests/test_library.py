"""Finding the library, and the ctypes declarations against zdf.h and
zdf_journal.h: every function declared with its arguments, every structure
laid out as the C compiler lays it out."""

from __future__ import annotations

import ctypes
import ctypes.util
import re
import shutil
import subprocess
from pathlib import Path
from typing import Dict, Optional, Set

import pytest

from conftest import SOURCE, run_python
import zorbikdf
from zorbikdf import _journal_native, _native

HEADER = SOURCE / "include" / "zdf.h"
JOURNAL_HEADER = SOURCE / "include" / "zdf_journal.h"
STRUCTURES = {**_native.STRUCTURES, **_journal_native.STRUCTURES}


LOADED_FILE = """
import zorbikdf
print(zorbikdf.library_version())
print(next(line.split()[-1] for line in open('/proc/self/maps') if 'libzorbikdf' in line))
"""

FAILURE = """
import zorbikdf
try:
    zorbikdf.library_version()
except zorbikdf.LibraryNotFoundError as error:
    print(error)
"""


def test_the_environment_variable_names_the_library(library_path):
    done = run_python(LOADED_FILE, {"ZORBIKDF_LIBRARY": str(library_path), "LD_LIBRARY_PATH": None})
    assert done.returncode == 0, done.stderr
    version, loaded = done.stdout.split()
    assert version == "1.1.0"
    assert Path(loaded).resolve() == library_path.resolve()


def test_an_explicit_path_comes_before_the_environment(library_path):
    code = f"import zorbikdf; zorbikdf.load_library({str(library_path)!r}); " + LOADED_FILE
    done = run_python(code, {"ZORBIKDF_LIBRARY": "/nonexistent/libzorbikdf.so.1"})
    assert done.returncode == 0, done.stderr
    assert Path(done.stdout.split()[-1]).resolve() == library_path.resolve()


def test_without_the_variable_the_system_loader_finds_it(library_path):
    # find_library searches LD_LIBRARY_PATH for the unversioned link.
    done = run_python(LOADED_FILE, {"ZORBIKDF_LIBRARY": None, "LD_LIBRARY_PATH": str(library_path.parent)})
    assert done.returncode == 0, done.stderr
    assert Path(done.stdout.split()[-1]).resolve().parent == library_path.resolve().parent


def test_a_library_that_cannot_be_loaded_is_named_with_its_origin():
    done = run_python(FAILURE, {"ZORBIKDF_LIBRARY": "/nonexistent/libzorbikdf.so.1"})
    assert done.returncode == 0, done.stderr
    assert "cannot load /nonexistent/libzorbikdf.so.1 (from the environment variable ZORBIKDF_LIBRARY)" in done.stdout


def test_a_library_without_the_handle_interface_is_refused():
    other = ctypes.util.find_library("m")
    assert other is not None
    done = run_python(FAILURE, {"ZORBIKDF_LIBRARY": other})
    assert done.returncode == 0, done.stderr
    assert f"{other} (from the environment variable ZORBIKDF_LIBRARY) has no zdf_" in done.stdout
    assert "not a libzorbikdf with the handle interface" in done.stdout


def test_a_missing_library_says_how_to_give_it():
    if ctypes.util.find_library("zorbikdf") is not None:
        pytest.skip("libzorbikdf is installed on this machine")
    done = run_python(FAILURE, {"ZORBIKDF_LIBRARY": None})
    assert done.returncode == 0, done.stderr
    assert "libzorbikdf was not found: set ZORBIKDF_LIBRARY" in done.stdout
    assert "libzorbikdf1" in done.stdout


JOURNAL_LOADED = """
import sys, zorbikdf
zorbikdf.Journal(sys.argv[1]).close()
for line in open('/proc/self/maps'):
    if 'libzorbikdf' in line:
        print(line.split()[-1])
"""

JOURNAL_FAILURE = """
import sys, zorbikdf
try:
    zorbikdf.Journal(sys.argv[1])
except zorbikdf.LibraryNotFoundError as error:
    print(error)
"""


@pytest.fixture
def libraries_together(library_path, journal_library_path, tmp_path) -> Path:
    """Copies of libzorbikdf and its journal side by side, outside the build
    tree."""
    directory = tmp_path / "lib"
    directory.mkdir()
    shutil.copy(library_path, directory / "libzorbikdf.so.1")
    shutil.copy(journal_library_path, directory / "libzorbikdf_journal.so.1")
    return directory


def loaded_libraries(code: str, environment: Dict[str, Optional[str]], tmp_path: Path) -> Set[Path]:
    """The files of libzorbikdf and its journal that the code's process mapped."""
    done = run_python(code, environment, [str(tmp_path / "journal.db")])
    assert done.returncode == 0, done.stderr
    return {Path(line).resolve() for line in done.stdout.split()}


def test_the_journal_library_is_taken_from_the_environment_variable(library_path, journal_library_path, tmp_path):
    loaded = loaded_libraries(JOURNAL_LOADED, {"ZORBIKDF_LIBRARY": str(library_path), "LD_LIBRARY_PATH": None,
                                               "ZORBIKDF_JOURNAL_LIBRARY": str(journal_library_path)}, tmp_path)
    assert loaded == {library_path.resolve(), journal_library_path}


def test_an_explicit_journal_library_comes_before_the_environment(library_path, journal_library_path, tmp_path):
    code = JOURNAL_LOADED.replace("Journal(sys.argv[1])", f"Journal(sys.argv[1], {str(journal_library_path)!r})")
    loaded = loaded_libraries(code, {"ZORBIKDF_LIBRARY": str(library_path),
                                     "ZORBIKDF_JOURNAL_LIBRARY": "/nonexistent/libzorbikdf_journal.so.1"}, tmp_path)
    assert journal_library_path in loaded


def test_the_journal_library_beside_libzorbikdf_calls_that_copy(libraries_together, tmp_path):
    loaded = loaded_libraries(JOURNAL_LOADED, {"ZORBIKDF_LIBRARY": str(libraries_together / "libzorbikdf.so.1"),
                                               "ZORBIKDF_JOURNAL_LIBRARY": None, "LD_LIBRARY_PATH": None}, tmp_path)
    assert loaded == {(libraries_together / "libzorbikdf.so.1").resolve(),
                      (libraries_together / "libzorbikdf_journal.so.1").resolve()}


def test_without_the_variable_the_system_loader_finds_the_journal(library_path, journal_library_path, tmp_path):
    # Nothing beside the build tree's libzorbikdf: find_library searches
    # LD_LIBRARY_PATH for the unversioned link.
    loaded = loaded_libraries(JOURNAL_LOADED, {"ZORBIKDF_LIBRARY": str(library_path), "ZORBIKDF_JOURNAL_LIBRARY": None,
                                               "LD_LIBRARY_PATH": str(journal_library_path.parent)}, tmp_path)
    assert loaded == {library_path.resolve(), journal_library_path}


def test_a_missing_journal_library_says_how_to_give_it(library_path, tmp_path):
    if ctypes.util.find_library("zorbikdf_journal") is not None:
        pytest.skip("libzorbikdf_journal is installed on this machine")
    # A copy of libzorbikdf with no journal beside it (the build tree keeps
    # the two together).
    alone = tmp_path / "alone"
    alone.mkdir()
    shutil.copy(library_path, alone / "libzorbikdf.so.1")
    done = run_python(JOURNAL_FAILURE, {"ZORBIKDF_LIBRARY": str(alone / "libzorbikdf.so.1"),
                                        "ZORBIKDF_JOURNAL_LIBRARY": None, "LD_LIBRARY_PATH": None},
                      [str(tmp_path / "journal.db")])
    assert done.returncode == 0, done.stderr
    assert "libzorbikdf_journal was not found: set ZORBIKDF_JOURNAL_LIBRARY" in done.stdout
    assert "libzorbikdf-journal1" in done.stdout
    assert not (tmp_path / "journal.db").exists()


def test_a_library_that_is_not_the_journal_is_refused(library_path, tmp_path):
    other = ctypes.util.find_library("m")
    assert other is not None
    done = run_python(JOURNAL_FAILURE, {"ZORBIKDF_LIBRARY": str(library_path), "ZORBIKDF_JOURNAL_LIBRARY": other},
                      [str(tmp_path / "journal.db")])
    assert done.returncode == 0, done.stderr
    assert f"{other} (from the environment variable ZORBIKDF_JOURNAL_LIBRARY) has no zdf_journal_open" in done.stdout
    assert "it is not a libzorbikdf_journal" in done.stdout


OTHER_COPY = """
import sys, zorbikdf
journal = zorbikdf.Journal(sys.argv[1])
printer = zorbikdf.Printer.tcp("127.0.0.1", int(sys.argv[2]), 500, library=sys.argv[3])
receipt = zorbikdf.Receipt(items=[zorbikdf.Item(name="CHLEB", quantity="1", rate="A", price=100)], payment=100)
for call in (lambda: printer.print_receipt(receipt, key="k", journal=journal), lambda: journal.look(printer, "k")):
    try:
        call()
    except zorbikdf.ArgumentError as error:
        print(error)
print(len(journal.list()))
"""


def test_a_printer_on_another_copy_of_libzorbikdf_is_refused(libraries_together, library_path, start_dfsim,
                                                              journal_library_path, tmp_path):
    # The journal calls the copy loaded first (the default); the printer is
    # opened on the build tree's.
    dfsim = start_dfsim(link="tcp")
    environment = {"ZORBIKDF_LIBRARY": str(libraries_together / "libzorbikdf.so.1"),
                   "ZORBIKDF_JOURNAL_LIBRARY": str(journal_library_path)}
    done = run_python(OTHER_COPY, environment, [str(tmp_path / "journal.db"), str(dfsim.tcp_port), str(library_path)])
    assert done.returncode == 0, done.stderr
    *messages, count = done.stdout.splitlines()
    assert len(messages) == 2
    assert all(f"opened on {library_path}, which is not the libzorbikdf the journal's library uses" in m
               for m in messages)
    assert count == "0"
    assert b"$h" not in dfsim.received()


def header_functions(header: Path) -> Dict[str, int]:
    """Each function of the header and its number of parameters."""
    text = re.sub(r"/\*.*?\*/", "", header.read_text(), flags=re.S)
    found = {}
    for name, parameters in re.findall(r"ZDF_API[^;(]*?\b(zdf_\w+)\s*\(([^;]*?)\)\s*;", text, flags=re.S):
        parameters = parameters.strip()
        found[name] = 0 if parameters in ("", "void") else parameters.count(",") + 1
    return found


@pytest.mark.parametrize("header, prototypes, least", [(HEADER, _native.PROTOTYPES, 61),
                                                       (JOURNAL_HEADER, _journal_native.PROTOTYPES, 8)])
def test_every_function_of_the_header_is_declared_with_its_parameters(header, prototypes, least):
    functions = header_functions(header)
    assert len(functions) >= least
    declared = {name: len(arguments) for name, (_, arguments) in prototypes.items()}
    assert declared == functions


def test_the_structures_are_laid_out_as_the_compiler_does(build_directory, tmp_path):
    compiler = shutil.which("cc") or shutil.which("gcc")
    assert compiler is not None, "a C compiler is needed to check the structures"
    lines = ["#include <stdio.h>", "#include <stddef.h>", '#include "zdf_journal.h"', "int main(void) {"]
    for c_name, structure in STRUCTURES.items():
        lines.append(f'  printf("{c_name} %zu\\n", sizeof({c_name}));')
        for field, *_ in structure._fields_:
            lines.append(f'  printf("{c_name}.{field} %zu\\n", offsetof({c_name}, {field}));')
    lines += ["  return 0;", "}"]
    source = tmp_path / "layout.c"
    source.write_text("\n".join(lines) + "\n")
    program = tmp_path / "layout"
    # zdf.h includes the build's generated zdf_version.h.
    includes = ["-I", str(HEADER.parent), "-I", str(build_directory / "include")]
    subprocess.run([compiler, "-std=c89", *includes, str(source), "-o", str(program)],
                   check=True, timeout=60)
    expected = dict(line.split() for line in subprocess.run([str(program)], capture_output=True, text=True,
                                                            check=True, timeout=60).stdout.splitlines())
    actual = {}
    for c_name, structure in STRUCTURES.items():
        actual[c_name] = str(ctypes.sizeof(structure))
        for field, *_ in structure._fields_:
            actual[f"{c_name}.{field}"] = str(getattr(structure, field).offset)
    assert actual == expected


def header_constants(header: Path, prefix: str) -> Dict[str, int]:
    """Each enumeration constant of the header whose name begins with prefix, and its value."""
    text = re.sub(r"/\*.*?\*/", "", header.read_text(), flags=re.S)
    return {name[len(prefix):]: int(value) for name, value in re.findall(rf"\b({prefix}\w+)\s*=\s*(-?\d+)", text)}


@pytest.mark.parametrize("prefix, enumeration", [("ZDF_E_", zorbikdf.Result), ("ZDF_RECEIPT_", zorbikdf.Outcome),
                                                 ("ZDF_STEP_", zorbikdf.Step)])
def test_every_constant_of_the_header_has_its_value_in_the_package(prefix, enumeration):
    constants = header_constants(HEADER, prefix)
    assert constants
    assert {member.name: member.value for member in enumeration if member.name != "OK"} == constants


def test_a_closing_not_taken_is_an_error_of_its_own():
    error = zorbikdf.errors.error_for(zorbikdf.Result.NOT_TAKEN, "not taken")
    assert isinstance(error, zorbikdf.NotTakenError)
    assert not isinstance(error, zorbikdf.UnknownOutcomeError)
    assert error.code == zorbikdf.Result.NOT_TAKEN
