"""No module of the package imports another in a circle, not even through an
import that only a type checker runs: a circle makes every module on it
depend on all the others, and one moved line turns it into an ImportError."""

from __future__ import annotations

import ast
from pathlib import Path
from typing import Dict, List, Set

import zorbikdf


def imports_within(package: Path) -> Dict[str, Set[str]]:
    """Each module of the package, with the package's modules it imports
    (relative imports, wherever they stand in the file)."""
    modules = {path.stem for path in package.glob("*.py")}
    graph: Dict[str, Set[str]] = {}
    for path in package.glob("*.py"):
        imported: Set[str] = set()
        for node in ast.walk(ast.parse(path.read_text(encoding="utf-8"), str(path))):
            if isinstance(node, ast.ImportFrom) and node.level == 1:
                if node.module is None:
                    imported.update(alias.name for alias in node.names if alias.name in modules)
                else:
                    imported.add(node.module.split(".")[0])
        graph[path.stem] = imported - {path.stem}
    return graph


def circles(graph: Dict[str, Set[str]]) -> List[List[str]]:
    """Every module that can reach itself, with one path back to it."""
    found = []
    for start in sorted(graph):
        paths = [[start]]
        seen: Set[str] = set()
        while paths:
            path = paths.pop()
            for target in sorted(graph.get(path[-1], ())):
                if target == start:
                    found.append(path + [start])
                    paths = []
                    break
                if target not in seen:
                    seen.add(target)
                    paths.append(path + [target])
    return found


def test_no_module_of_the_package_imports_another_in_a_circle():
    package = Path(zorbikdf.__file__).parent
    graph = imports_within(package)
    assert {"errors", "receipt", "_convert", "_values"} <= set(graph)
    assert circles(graph) == []


def test_a_circle_through_a_type_checking_import_is_found(tmp_path):
    (tmp_path / "__init__.py").write_text("")
    (tmp_path / "a.py").write_text("from .b import B\n")
    (tmp_path / "b.py").write_text("from . import c\n")
    (tmp_path / "c.py").write_text(
        "from typing import TYPE_CHECKING\nif TYPE_CHECKING:\n    from .a import A\n")
    assert circles(imports_within(tmp_path)) == [
        ["a", "b", "c", "a"], ["b", "c", "a", "b"], ["c", "a", "b", "c"]]
