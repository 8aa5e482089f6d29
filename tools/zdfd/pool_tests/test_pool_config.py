"""A pool in the configuration: the mistakes --check-config names."""

from __future__ import annotations

import subprocess

import pytest

from zdfd_process import ZDFD


@pytest.mark.parametrize("journal, pool, says", [
    ("journal.db", "orders", "journal must be a PostgreSQL location when a printer is in a pool"),
    ("host=/tmp dbname=x", "a", "pool a has the name of a printer"),
    ("host=/tmp dbname=x", "Orders!", "printer[0].pool must be 1 to 32 of a-z"),
])
def test_a_pool_s_mistakes_are_named_with_their_line(tmp_path, journal, pool, says):
    config = tmp_path / "zdfd.toml"
    config.write_text(f'journal = "{journal}"\n[[printer]]\nid = "a"\ntcp = "127.0.0.1:4001"\npool = "{pool}"\n')
    done = subprocess.run([str(ZDFD), "--check-config", str(config)], capture_output=True, text=True, timeout=30)
    assert done.returncode != 0
    assert says in done.stdout + done.stderr, done
