"""Opening and closing printers: the three ways in, the failures of each with
the library's message, and the context manager that closes the link."""

from __future__ import annotations

import socket

import pytest

import zorbikdf
from zorbikdf import LinkError, Printer, Result


def test_each_way_in_reaches_the_printer(start_dfsim, library_path, tmp_path, monkeypatch):
    pty = start_dfsim("--identity", "SERIAL/1")
    tcp = start_dfsim("--identity", "REMOTE/2", link="tcp")
    ini = tmp_path / "ZORBIKDF.INI"
    start_dfsim("--identity", "INI/3", "--ini", "7", "--ini-out", str(ini))
    monkeypatch.setenv("ZORBIKDF_INI", str(ini))
    opened = [
        (Printer.serial(pty.pty, library=library_path), pty.pty, "SERIAL"),
        (Printer.tcp("127.0.0.1", tcp.tcp_port, library=library_path), f"127.0.0.1:{tcp.tcp_port}", "REMOTE"),
        (Printer.from_ini(7, library=library_path), "COM7", "INI"),
    ]
    for printer, name, model in opened:
        with printer:
            assert printer.name == name
            assert printer.identity().model == model
        assert printer.closed


def test_a_closed_printer_refuses_calls_and_frees_its_device(start_dfsim, library_path):
    dfsim = start_dfsim()
    with Printer.serial(dfsim.pty, library=library_path) as printer:
        with pytest.raises(LinkError) as busy:
            Printer.serial(dfsim.pty, library=library_path)
        assert busy.value.code == Result.BUSY
    with pytest.raises(LinkError) as caught:
        printer.enq()
    assert caught.value.code == Result.NOT_CONNECTED
    assert f"the printer {dfsim.pty} is closed" in str(caught.value)
    printer.close()  # twice is harmless
    with Printer.serial(dfsim.pty, library=library_path) as again:
        again.enq()


def free_port() -> int:
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


@pytest.mark.parametrize("open_it, code, text", [
    (lambda lib, tmp: Printer.serial(str(tmp / "no-such-tty"), library=lib), Result.NO_DEVICE, "no-such-tty"),
    (lambda lib, tmp: Printer.serial(str(tmp / "plain-file"), library=lib), Result.NOT_TERMINAL, "plain-file"),
    (lambda lib, tmp: Printer.tcp("127.0.0.1", free_port(), 200, 200, library=lib), Result.CONNECTION_REFUSED,
     "refused"),
], ids=["missing device", "not a terminal", "nothing listening"])
def test_an_open_that_fails_says_why(open_it, code, text, library_path, tmp_path):
    (tmp_path / "plain-file").write_text("not a serial device\n")
    with pytest.raises(LinkError) as caught:
        open_it(library_path, tmp_path)
    assert caught.value.code == code
    assert text in str(caught.value)


def test_a_printer_that_does_not_answer_is_not_opened(start_dfsim, library_path):
    dfsim = start_dfsim("--silent-after", "0", link="tcp")
    with pytest.raises(LinkError) as caught:
        Printer.tcp("127.0.0.1", dfsim.tcp_port, 200, library=library_path)
    assert caught.value.code == Result.NO_REPLY


def test_an_open_refuses_bad_arguments(library_path):
    with pytest.raises(zorbikdf.ArgumentError, match="port: 70000 is out of range 1 to 65535"):
        Printer.tcp("127.0.0.1", 70000, library=library_path)
    with pytest.raises(zorbikdf.ArgumentError, match="port_number: 0 is out of range 1 to 255"):
        Printer.from_ini(0, library=library_path)
    with pytest.raises(zorbikdf.ArgumentTypeError, match="device"):
        Printer.serial(b"/dev/ttyS0", library=library_path)
