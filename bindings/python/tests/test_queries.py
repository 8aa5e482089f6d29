"""The queries read back what the printer holds, as Python values."""

from __future__ import annotations

import datetime
import time
from decimal import Decimal

import zorbikdf


def test_queries_read_back_what_the_printer_holds(start_dfsim, printer_on, link):
    dfsim = start_dfsim("--clock", "2026-12-22T10:20:00", "--identity", "DFSIM-PY/3.1", "--unique",
                        "PYT00000042", link=link)
    printer = printer_on(dfsim)
    clock = printer.get_clock()
    assert clock == zorbikdf.Clock(2026, 12, 22, 10, 20)
    assert clock.to_datetime() == datetime.datetime(2026, 12, 22, 10, 20)
    assert printer.identity() == zorbikdf.Identity("DFSIM-PY", "3.1")
    printer.set_verdicts(True)
    printer.set_clock(datetime.datetime(2004, 7, 15, 9, 5, 30))
    assert printer.get_clock() == zorbikdf.Clock(2004, 7, 15, 9, 5)
    printer.set_tax_rates([Decimal("23"), 529, Decimal("8.5")])
    printer.cash_in(1, Decimal("10.15"))
    status = printer.fiscal_status()
    assert status.rates == (Decimal("23.00"), Decimal("5.29"), Decimal("8.50"))
    assert status.totals == (Decimal("0.00"),) * 3
    assert status.total == Decimal("0.00")
    assert status.cash == Decimal("10.15")
    assert status.counter == 0
    assert status.final_text == "PYT00000042"
    assert len(status.fields) == 8
    raw = printer.fiscal_status_raw()
    assert raw.startswith(b"\x1bP0#X") and raw.endswith(b"PYT00000042\r\x1b\\")
    assert printer.error_number() == 0
    assert printer.enq() & 0x04  # the last command was executed


def test_the_error_mode_reply(start_dfsim, printer_on):
    printer = printer_on(start_dfsim())
    assert printer.error_mode_query(0) is None
    assert printer.error_mode_query(2) == zorbikdf.ErrorModeReply(2, "0", "1")


def test_the_trace_shows_every_block_each_way(start_dfsim, printer_on, link):
    printer = printer_on(start_dfsim(link=link))
    seen: list = []
    printer.set_trace(lambda direction, time_us, data: seen.append((direction, time_us, data)))
    assert printer.enq() & 0x04
    printer.identity()
    printer.set_trace(None)
    printer.enq()
    written = b"".join(data for direction, _, data in seen if direction == zorbikdf.TraceDirection.WRITTEN)
    read = b"".join(data for direction, _, data in seen if direction == zorbikdf.TraceDirection.READ)
    assert written == b"\x05\x1bP#v\x1b\\"
    assert len(read) == 1 + len(b"\x1bP1#VDFSIM/1.0\x1b\\") and read.endswith(b"\x1bP1#VDFSIM/1.0\x1b\\")
    times = [time_us for _, time_us, _ in seen]
    assert times == sorted(times) and abs(times[0] / 1e6 - time.time()) < 60
