"""Printers used from several threads: two printers at the same time, and
one printer shared by two threads, which take turns."""

from __future__ import annotations

import threading
from decimal import Decimal
from typing import Callable, List

import zorbikdf
from zorbikdf import Item, Outcome, Receipt

RECEIPTS = 6


def receipt_of(name: str) -> Receipt:
    return Receipt(items=[Item(name=name, quantity="1", rate="A", price=Decimal("1.25"))],
                   payment=Decimal("2.00"), cashier="K")


def run_threads(work: List[Callable[[], None]]) -> List[BaseException]:
    failures: List[BaseException] = []

    def guarded(job: Callable[[], None]) -> None:
        try:
            job()
        except BaseException as error:  # reported by the test, not lost in the thread
            failures.append(error)

    threads = [threading.Thread(target=guarded, args=(job,)) for job in work]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(60)
        assert not thread.is_alive()
    return failures


def test_two_printers_print_from_two_threads_at_once(start_dfsim, printer_on):
    shops = {"PIEKARNIA": start_dfsim(), "WARZYWNIAK": start_dfsim(link="tcp")}
    printers = {name: printer_on(dfsim) for name, dfsim in shops.items()}
    start = threading.Barrier(len(printers))

    def sell(name: str) -> Callable[[], None]:
        def job() -> None:
            start.wait(10)
            for _ in range(RECEIPTS):
                assert printers[name].print_receipt(receipt_of(name)).outcome == Outcome.PRINTED
        return job

    assert run_threads([sell(name) for name in shops]) == []
    for name, dfsim in shops.items():
        paper = dfsim.paper()
        assert paper.count(f"{name}\n") == RECEIPTS
        assert all(other not in paper for other in shops if other != name)
        assert printers[name].fiscal_status().counter == RECEIPTS


def test_one_printer_shared_by_two_threads_takes_one_call_at_a_time(start_dfsim, printer_on):
    dfsim = start_dfsim()
    printer = printer_on(dfsim)
    start = threading.Barrier(2)

    def sell(name: str) -> Callable[[], None]:
        def job() -> None:
            start.wait(10)
            for _ in range(RECEIPTS):
                printer.print_receipt(receipt_of(name))
                printer.fiscal_status()
        return job

    assert run_threads([sell("RANO"), sell("WIECZOREM")]) == []
    assert printer.fiscal_status().counter == 2 * RECEIPTS
    paper = dfsim.paper()
    assert paper.count("RANO\n") == paper.count("WIECZOREM\n") == RECEIPTS


def test_closing_waits_for_the_call_of_another_thread(start_dfsim, printer_on):
    printer = printer_on(start_dfsim())
    statuses: List[zorbikdf.FiscalStatus] = []
    failures = run_threads([lambda: statuses.extend(printer.fiscal_status() for _ in range(20)), printer.close])
    # Either the queries ran before the close, or a query met a closed printer.
    assert all(isinstance(f, zorbikdf.LinkError) and f.code == zorbikdf.Result.NOT_CONNECTED for f in failures)
    assert printer.closed
