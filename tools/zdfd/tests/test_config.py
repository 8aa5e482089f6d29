"""The configuration file: every mistake reported with its line, and what
the service refuses to start with."""

from __future__ import annotations

import re
import subprocess

import pytest

from zdfd_process import ZDFD

GOOD_PRINTER = '[[printer]]\nid = "a"\ntcp = "127.0.0.1:9"\n'


def check(tmp_path, text):
    path = tmp_path / "zdfd.toml"
    path.write_text(text)
    done = subprocess.run([str(ZDFD), "--check-config", str(path)], capture_output=True, text=True, timeout=30)
    return done.returncode, done.stdout, done.stderr.replace(str(path), "FILE")


def test_a_good_file_is_reported_good(tmp_path):
    code, out, _ = check(tmp_path, 'journal = "j.db"\n' + GOOD_PRINTER + '[[printer]]\nid = "b"\nserial = "/dev/x"\n')
    assert code == 0 and "good, 2 printers" in out


@pytest.mark.parametrize("text, expected", [
    ('journal = "j.db"\nlisten = "localhost:80"\n' + GOOD_PRINTER, "FILE:2: listen: localhost is not an IP address"),
    ('journal = "j.db"\nlisten = "127.0.0.1"\n' + GOOD_PRINTER, "FILE:2: listen must be ADDRESS:PORT"),
    ('journal = "j.db"\nlisten = "0.0.0.0:8490"\n' + GOOD_PRINTER,
     "FILE:2: listen is not a loopback address and no tokens file is set"),
    ('journal = "j.db"\n' + GOOD_PRINTER + 'baud = 9600\n', "FILE:5: unknown key printer[0].baud"),
    ('journal = "j.db"\n[[printer]]\nid = "A b"\ntcp = "127.0.0.1:9"\n', "FILE:3: printer[0].id must be"),
    ('journal = "j.db"\n[[printer]]\nid = "a"\n', "FILE:2: printer[0] needs exactly one of serial and tcp"),
    ('journal = "j.db"\n' + GOOD_PRINTER + GOOD_PRINTER, "FILE:6: a second printer with the id a"),
    ('journal = "j.db"\n' + GOOD_PRINTER + 'codepage = "utf-8"\n', "FILE:5: printer[0].codepage must be"),
    ('journal = "j.db"\n[limits]\nqueue = 0\n' + GOOD_PRINTER, "FILE:3: limits.queue must be a whole number from 1"),
    ('journal = "j.db"\norigins = ["till.example"]\n' + GOOD_PRINTER, "FILE:2: origin till.example must start"),
    (GOOD_PRINTER, "FILE: journal is missing"),
    ('journal = "j.db"\n', "FILE: no printer"),
    ('journal = "j.db\n', "FILE:1: "),
])
def test_each_mistake_is_named_with_its_line(tmp_path, text, expected):
    code, _, err = check(tmp_path, text)
    assert code == 2
    assert expected in err, err


def test_every_mistake_of_a_file_is_reported_at_once(tmp_path):
    code, _, err = check(tmp_path, 'listen = "nowhere"\n[limits]\nidle_seconds = -1\nspeed = 3\n'
                                    '[[printer]]\nid = "a"\nread_timeout_ms = "5"\n')
    assert code == 2
    lines = err.splitlines()
    assert [re.match(r"FILE:(\d+):", line).group(1) for line in lines[:-1]] == ["1", "3", "4", "5", "7"]
    assert "printer[0] needs exactly one of serial and tcp" in lines[3]
    assert lines[-1] == "FILE: journal is missing: the file that keeps every receipt"


def test_version_and_an_unreadable_file(tmp_path):
    done = subprocess.run([str(ZDFD), "--version"], capture_output=True, text=True, timeout=30)
    assert done.returncode == 0 and done.stdout.startswith("zdfd ")
    code, _, err = check(tmp_path, "")
    assert code == 2
    missing = subprocess.run([str(ZDFD), "--config", str(tmp_path / "none.toml")], capture_output=True, text=True,
                             timeout=30)
    assert missing.returncode == 2 and "none.toml" in missing.stderr
