"""The README's Python example runs as written against dfsim, and type-checks
strictly against the installed package (its py.typed marker included)."""

from __future__ import annotations

import re
import subprocess
import sys
from pathlib import Path

import zorbikdf
from conftest import SOURCE


def readme_example() -> str:
    text = (SOURCE / "README.md").read_text(encoding="utf-8")
    python = text[text.index("\n## Python\n"):]
    python = python[: python.index("\n## ", 1)]
    blocks = re.findall(r"```python\n(.*?)```", python, flags=re.S)
    assert len(blocks) == 1
    return blocks[0]


def test_the_readme_example_prints_its_receipt(start_dfsim, tmp_path):
    # As the README runs it: dfsim writes ZORBIKDF.INI into the directory
    # the example runs in.
    dfsim = start_dfsim("--ini", "1", "--ini-out", str(tmp_path / "ZORBIKDF.INI"))
    (tmp_path / "receipt.py").write_text(readme_example(), encoding="utf-8")
    done = subprocess.run([sys.executable, "receipt.py"], cwd=tmp_path, capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    assert done.stdout == "printed, receipt number 1\n"
    paper = dfsim.paper()
    assert "CHLEB\n" in paper
    assert "SUMA PLN                            7,00\n" in paper


def test_the_package_and_the_example_type_check_strictly(tmp_path):
    from mypy import api as mypy  # Debian's python3-mypy, installed by scripts/setup.sh

    example = tmp_path / "receipt.py"
    example.write_text(readme_example(), encoding="utf-8")
    options = ["--strict", "--no-incremental", "--cache-dir", str(tmp_path / "cache")]
    # The example alone sees the package as installed: only through py.typed.
    out, err, status = mypy.run([*options, str(example)])
    assert status == 0, out + err
    out, err, status = mypy.run([*options, str(Path(zorbikdf.__file__).parent)])
    assert status == 0, out + err
