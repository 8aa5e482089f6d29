"""The install component "python" (what the Debian package python3-zorbikdf
holds): the package's every module and its marker, importable from the
install, with its metadata."""

from __future__ import annotations

import os
import shutil
import subprocess
import sys
from pathlib import Path

import zorbikdf


def test_the_install_component_holds_the_package(build_directory, tmp_path):
    cmake = shutil.which("cmake")
    assert cmake is not None
    subprocess.run([cmake, "--install", str(build_directory), "--component", "python", "--prefix", str(tmp_path)],
                   check=True, capture_output=True, timeout=120)
    packages = tmp_path / "lib" / "python3" / "dist-packages"
    installed = {p.name for p in (packages / "zorbikdf").iterdir()}
    tested = {p.name for p in Path(zorbikdf.__file__).parent.iterdir() if p.suffix == ".py" or p.name == "py.typed"}
    assert installed == tested
    code = "import importlib.metadata as m, zorbikdf; print(zorbikdf.__file__); print(m.version('zorbikdf'))"
    env = dict(os.environ, PYTHONPATH=str(packages))
    done = subprocess.run([sys.executable, "-c", code], env=env, cwd=tmp_path, capture_output=True, text=True,
                          timeout=60)
    assert done.returncode == 0, done.stderr
    where, version = done.stdout.split()
    assert Path(where).parent == packages / "zorbikdf"
    assert version == zorbikdf.__version__


def test_a_prefix_install_finds_the_libraries_installed_beside_it(build_directory, tmp_path):
    # As a user installs it: the library, its journal and the package under
    # one prefix of their own, with nothing set to say where the library is.
    cmake = shutil.which("cmake")
    assert cmake is not None
    prefix = tmp_path / "prefix"
    for component in ("runtime", "journal", "python"):
        subprocess.run([cmake, "--install", str(build_directory), "--component", component, "--prefix", str(prefix)],
                       check=True, capture_output=True, timeout=120)
    packages = prefix / "lib" / "python3" / "dist-packages"
    code = (
        "import zorbikdf\n"
        "zorbikdf.Journal('receipts.db').close()\n"
        "print(zorbikdf.library_version())\n"
        "with open('/proc/self/maps') as maps:\n"
        "    print(sorted({line.split()[-1] for line in maps if 'libzorbikdf' in line}))\n"
    )
    env = {k: v for k, v in os.environ.items() if k not in ("ZORBIKDF_LIBRARY", "ZORBIKDF_JOURNAL_LIBRARY")}
    env["PYTHONPATH"] = str(packages)
    done = subprocess.run([sys.executable, "-c", code], env=env, cwd=tmp_path, capture_output=True, text=True,
                          timeout=60)
    assert done.returncode == 0, done.stderr
    version, loaded = done.stdout.splitlines()
    assert version == zorbikdf.__version__
    libraries = sorted(str(p.resolve()) for p in prefix.rglob("libzorbikdf*.so.*.*"))
    assert len(libraries) == 2, libraries
    assert loaded == str(libraries)
