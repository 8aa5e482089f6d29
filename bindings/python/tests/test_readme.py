"""The package README's examples run as written against dfsim, and type-check
strictly against the installed package (its py.typed marker included)."""

from __future__ import annotations

import re
import subprocess
import sys
from pathlib import Path
from typing import List

import pytest

import zorbikdf
from conftest import SOURCE


def readme_examples() -> List[str]:
    """The package README's examples: the receipt, and the receipt printed
    at most once."""
    text = (SOURCE / "bindings" / "python" / "README.md").read_text(encoding="utf-8")
    blocks = re.findall(r"```python\n(.*?)```", text, flags=re.S)
    assert len(blocks) == 2
    return blocks


@pytest.mark.parametrize("example, output", [
    (0, "printed, receipt number 1\n"),
    (1, "printed\nalready printed\n[('order-17', 'PRINTED')]\n"),
])
def test_the_readme_examples_print_their_receipt_once(start_dfsim, tmp_path, example, output):
    # As the README runs them: dfsim writes ZORBIKDF.INI into the directory
    # the example runs in.
    dfsim = start_dfsim("--ini", "1", "--ini-out", str(tmp_path / "ZORBIKDF.INI"))
    (tmp_path / "example.py").write_text(readme_examples()[example], encoding="utf-8")
    done = subprocess.run([sys.executable, "example.py"], cwd=tmp_path, capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    assert done.stdout == output
    paper = dfsim.paper()
    assert "CHLEB\n" in paper
    assert paper.count("SUMA PLN                            7,00\n") == 1


def test_the_package_and_the_examples_type_check_strictly(tmp_path):
    from mypy import api as mypy  # Debian's python3-mypy, installed by scripts/setup.sh

    examples = []
    for number, text in enumerate(readme_examples()):
        examples.append(tmp_path / f"example{number}.py")
        examples[-1].write_text(text, encoding="utf-8")
    options = ["--strict", "--no-incremental", "--cache-dir", str(tmp_path / "cache")]
    # The examples alone see the package as installed: only through py.typed.
    for example in examples:
        out, err, status = mypy.run([*options, str(example)])
        assert status == 0, out + err
    out, err, status = mypy.run([*options, str(Path(zorbikdf.__file__).parent)])
    assert status == 0, out + err
