"""Finding the library, and the ctypes declarations against zdf.h: every
function declared with its arguments, every structure laid out as the C
compiler lays it out."""

from __future__ import annotations

import ctypes
import ctypes.util
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path
from typing import Dict, Optional

import pytest

from conftest import SOURCE
from zorbikdf import _native

HEADER = SOURCE / "include" / "zdf.h"


def run_python(code: str, environment: Dict[str, Optional[str]]) -> subprocess.CompletedProcess:
    """Runs code in a fresh interpreter (nothing loaded yet, the package
    imported as the tests import it) with environment applied over ours (None
    removes a variable)."""
    env = dict(os.environ)
    for name, value in environment.items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    return subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True, timeout=60)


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


def header_functions() -> Dict[str, int]:
    """Each function of zdf.h and its number of parameters."""
    text = re.sub(r"/\*.*?\*/", "", HEADER.read_text(), flags=re.S)
    found = {}
    for name, parameters in re.findall(r"ZDF_API[^;(]*?\b(zdf_\w+)\s*\(([^;]*?)\)\s*;", text, flags=re.S):
        parameters = parameters.strip()
        found[name] = 0 if parameters in ("", "void") else parameters.count(",") + 1
    return found


def test_every_function_of_the_header_is_declared_with_its_parameters():
    functions = header_functions()
    assert len(functions) > 60
    declared = {name: len(arguments) for name, (_, arguments) in _native.PROTOTYPES.items()}
    assert declared == functions


def test_the_structures_are_laid_out_as_the_compiler_does(build_directory, tmp_path):
    compiler = shutil.which("cc") or shutil.which("gcc")
    assert compiler is not None, "a C compiler is needed to check the structures"
    lines = ["#include <stdio.h>", "#include <stddef.h>", '#include "zdf.h"', "int main(void) {"]
    for c_name, structure in _native.STRUCTURES.items():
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
    for c_name, structure in _native.STRUCTURES.items():
        actual[c_name] = str(ctypes.sizeof(structure))
        for field, *_ in structure._fields_:
            actual[f"{c_name}.{field}"] = str(getattr(structure, field).offset)
    assert actual == expected
