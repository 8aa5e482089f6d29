"""Receipts printed at most once through a journal, against dfsim: the same
key twice, a lost verdict kept in doubt until resolved, a refused receipt
printed again, a key reused for another receipt, journals that cannot be used,
and the journal read back by state and by key."""

from __future__ import annotations

import json
import sqlite3
from decimal import Decimal

import pytest

import zorbikdf
from conftest import bread_receipt, run_python
from zorbikdf import JournalState, Outcome, Step

PAID = "SUMA PLN"


def closing_end(received: bytes) -> int:
    """The offset just past the closing frame ("1;...$e")."""
    start = received.find(b"\x1bP1;")
    while start != -1:
        end = received.find(b"\x1b\\", start)
        if end == -1:
            break
        if received.find(b"$e", start, end) != -1:
            return end + 2
        start = received.find(b"\x1bP1;", end)
    raise AssertionError(f"no closing frame in {received!r}")


def test_the_same_key_twice_prints_once_and_the_second_call_sends_nothing(start_dfsim, printer_on, open_journal,
                                                                          link):
    dfsim = start_dfsim(link=link)
    printer = printer_on(dfsim)
    journal = open_journal()
    first = printer.print_receipt(bread_receipt(), key="order-17", journal=journal)
    assert (first.outcome, first.already_printed) == (Outcome.PRINTED, False)
    sent = len(dfsim.received())

    second = printer.print_receipt(bread_receipt(), key="order-17", journal=journal)
    assert (second.outcome, second.already_printed) == (Outcome.PRINTED, True)
    assert len(dfsim.received()) == sent
    assert dfsim.paper().count(PAID) == 1

    entry = journal.show("order-17")
    assert (entry.key, entry.state, entry.printer) == ("order-17", JournalState.PRINTED, printer.name)
    assert entry.total == Decimal("7.00")
    assert json.loads(entry.receipt)["items"][0]["name"] == "CHLEB"
    assert b"#X" in entry.status_before and entry.status_looked == b""
    assert entry.created <= entry.updated
    # Each command recorded as written, then with its verdict.
    assert entry.steps is not None
    assert [(s.step, s.item, s.verdict, s.result) for s in entry.steps] == [
        (step, item, verdict, zorbikdf.Result.OK)
        for step, item in [(Step.HEADER, None), (Step.ITEM, 0), (Step.CLOSING, None)]
        for verdict in (False, True)
    ]
    assert [s.time_us for s in entry.steps] == sorted(s.time_us for s in entry.steps)


@pytest.fixture
def in_doubt(start_dfsim, printer_on, open_journal, tmp_path):
    """A dfsim that closes the connection right after the closing, whose
    verdict the till then never reads; and a journal."""
    reference = start_dfsim(link="tcp")
    with open_journal(tmp_path / "reference.db") as journal:
        printer_on(reference).print_receipt(bread_receipt(), key="reference", journal=journal)
    dfsim = start_dfsim("--close-after", str(closing_end(reference.received())), link="tcp")
    return dfsim, open_journal()


@pytest.mark.parametrize("printed", [True, False])
def test_a_lost_verdict_keeps_the_key_in_doubt_until_it_is_resolved(in_doubt, printer_on, printed):
    dfsim, journal = in_doubt
    with pytest.raises(zorbikdf.InDoubtError) as caught:
        printer_on(dfsim).print_receipt(bread_receipt(), key="U-1", journal=journal)
    error = caught.value
    assert isinstance(error, zorbikdf.UnknownOutcomeError)
    assert (error.key, error.code) == ("U-1", zorbikdf.Result.NO_REPLY)
    assert "key U-1 in doubt: check the printer, then resolve the key" in str(error)
    assert error.result is not None
    assert (error.result.outcome, error.result.step) == (Outcome.UNKNOWN, Step.CLOSING)
    assert journal.show("U-1").state == JournalState.UNKNOWN
    assert dfsim.paper().count(PAID) == 1

    # Asked again over a link that works again: in doubt, nothing sent.
    printer = printer_on(dfsim)
    sent = len(dfsim.received())
    with pytest.raises(zorbikdf.InDoubtError) as caught:
        printer.print_receipt(bread_receipt(), key="U-1", journal=journal)
    assert (caught.value.key, caught.value.code) == ("U-1", zorbikdf.Result.IN_DOUBT)
    assert str(caught.value) == "key U-1: the receipt may have been printed; check the printer and resolve the key"
    assert len(dfsim.received()) == sent

    journal.look(printer, "U-1")
    entry = journal.show("U-1")
    assert b"#X" in entry.status_looked
    assert entry.status_looked != entry.status_before, "the receipt counter moved"
    journal.resolve("U-1", printed)
    sent = len(dfsim.received())
    result = printer.print_receipt(bread_receipt(), key="U-1", journal=journal)
    assert (result.outcome, result.already_printed) == (Outcome.PRINTED, printed)
    assert (len(dfsim.received()) == sent) == printed
    assert dfsim.paper().count(PAID) == (1 if printed else 2)
    with pytest.raises(zorbikdf.ArgumentError, match="key U-1: not in doubt"):
        journal.resolve("U-1", False)


def test_a_refused_receipt_may_be_printed_again(start_dfsim, printer_on, open_journal):
    # The connection's cancel and the header go through; the item is refused.
    dfsim = start_dfsim("--refuse-next", "20,2")
    printer = printer_on(dfsim)
    journal = open_journal()
    with pytest.raises(zorbikdf.RefusedError) as caught:
        printer.print_receipt(bread_receipt(), key="R-1", journal=journal)
    assert caught.value.printer_error == 20
    assert caught.value.result is not None and caught.value.result.outcome == Outcome.REFUSED
    entry = journal.show("R-1")
    assert (entry.state, entry.printer_error) == (JournalState.REFUSED, 20)
    assert PAID not in dfsim.paper()

    result = printer.print_receipt(bread_receipt(), key="R-1", journal=journal)
    assert (result.outcome, result.already_printed) == (Outcome.PRINTED, False)
    assert dfsim.paper().count(PAID) == 1
    assert journal.show("R-1").state == JournalState.PRINTED


def test_the_journal_lists_its_receipts_oldest_first_and_by_state(start_dfsim, printer_on, open_journal):
    dfsim = start_dfsim("--refuse-next", "20,2")
    printer = printer_on(dfsim)
    journal = open_journal()
    with pytest.raises(zorbikdf.RefusedError):
        printer.print_receipt(bread_receipt(), key="refused", journal=journal)
    for key in ("first", "second"):
        printer.print_receipt(bread_receipt(), key=key, journal=journal)
    everything = journal.list()
    assert [(e.key, e.state) for e in everything] == [
        ("refused", JournalState.REFUSED), ("first", JournalState.PRINTED), ("second", JournalState.PRINTED)]
    assert all(e.steps is None and e.printer == printer.name for e in everything)
    assert [e.key for e in journal.list(JournalState.PRINTED)] == ["first", "second"]
    assert [e.key for e in journal.list(JournalState.REFUSED)] == ["refused"]
    assert journal.list(JournalState.UNKNOWN) == []


def test_a_key_used_for_another_receipt_is_refused_by_name(start_dfsim, printer_on, open_journal):
    dfsim = start_dfsim()
    printer = printer_on(dfsim)
    journal = open_journal()
    printer.print_receipt(bread_receipt(), key="K-1", journal=journal)
    other = bread_receipt()
    other.items[0].name = "BUŁKA"
    sent = len(dfsim.received())
    with pytest.raises(zorbikdf.KeyConflictError) as caught:
        printer.print_receipt(other, key="K-1", journal=journal)
    assert isinstance(caught.value, zorbikdf.ArgumentError)
    assert caught.value.key == "K-1" and "key K-1: already used for a different receipt" in str(caught.value)
    assert len(dfsim.received()) == sent
    assert dfsim.paper().count(PAID) == 1


def garbage(path):
    path.write_bytes(b"\x5a" * 4096)


def other_database(path):
    with sqlite3.connect(path) as database:
        database.execute("CREATE TABLE t(x)")


@pytest.mark.parametrize("make, reason", [(garbage, ""), (other_database, "not a receipt journal")])
def test_a_file_that_is_not_a_journal_is_refused_by_name(start_dfsim, printer_on, open_journal, tmp_path, make,
                                                         reason):
    dfsim = start_dfsim()
    printer_on(dfsim)
    sent = len(dfsim.received())
    path = tmp_path / "not-a-journal.db"
    make(path)
    with pytest.raises(zorbikdf.JournalError) as caught:
        open_journal(path)
    assert str(path) in str(caught.value) and reason in str(caught.value)
    assert caught.value.code == zorbikdf.Result.JOURNAL
    assert len(dfsim.received()) == sent


DISK_FULL = """
import resource, signal, sys
import zorbikdf
receipt = zorbikdf.Receipt(items=[zorbikdf.Item(name="CHLEB", quantity="2", rate="A", price=350)], payment=1000)
printer = zorbikdf.Printer.tcp("127.0.0.1", int(sys.argv[1]), 500)
journal = zorbikdf.Journal(sys.argv[2])
# No file of the process may grow from here on: every write of the journal fails.
signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
resource.setrlimit(resource.RLIMIT_FSIZE, (0, 0))
try:
    printer.print_receipt(receipt, key="full", journal=journal)
except zorbikdf.JournalError as error:
    print(error.result.outcome.name, error)
"""


def test_a_journal_that_cannot_record_sends_nothing(start_dfsim, printer_on, open_journal, tmp_path, library_path,
                                                    journal_library_path):
    dfsim = start_dfsim(link="tcp")
    path = tmp_path / "journal.db"
    open_journal(path).close()
    before = len(dfsim.received())
    printer_on(dfsim).close()
    open_bytes = len(dfsim.received()) - before
    libraries = {"ZORBIKDF_LIBRARY": str(library_path), "ZORBIKDF_JOURNAL_LIBRARY": str(journal_library_path)}
    done = run_python(DISK_FULL, libraries, [str(dfsim.tcp_port), str(path)])
    assert done.returncode == 0, done.stderr
    assert done.stdout.startswith(f"NOT_STARTED journal {path}: cannot record the receipt"), done.stdout
    assert len(dfsim.received()) == before + 2 * open_bytes, "only the open reached the printer"
    assert PAID not in dfsim.paper()


def test_key_and_journal_go_together_and_are_checked_before_anything_is_sent(start_dfsim, printer_on,
                                                                             open_journal):
    dfsim = start_dfsim()
    printer = printer_on(dfsim)
    journal = open_journal()
    sent = len(dfsim.received())
    cases = [
        (dict(key="order-17"), zorbikdf.ArgumentError, "key: given without journal="),
        (dict(journal=journal), zorbikdf.ArgumentError, "journal: given without key="),
        (dict(key=17, journal=journal), zorbikdf.ArgumentTypeError, "key: 17 is a int"),
        (dict(key="order-17", journal="journal.db"), zorbikdf.ArgumentTypeError, "is not a zorbikdf.Journal"),
        (dict(key="", journal=journal), zorbikdf.ArgumentError, "key: empty"),
        (dict(key="k" * 129, journal=journal), zorbikdf.ArgumentError, "key: longer than 128 bytes"),
    ]
    for arguments, kind, message in cases:
        with pytest.raises(kind, match=message):
            printer.print_receipt(bread_receipt(), **arguments)
    assert len(dfsim.received()) == sent
    assert journal.list() == []


def test_reading_and_resolving_refuse_what_they_cannot_do(start_dfsim, printer_on, open_journal):
    printer = printer_on(start_dfsim())
    journal = open_journal()
    printer.print_receipt(bread_receipt(), key="printed", journal=journal)
    cases = [
        (lambda: journal.show("missing"), zorbikdf.NoSuchKeyError, "key missing: not in the journal"),
        (lambda: journal.resolve("missing", True), zorbikdf.NoSuchKeyError, "key missing: not in the journal"),
        (lambda: journal.resolve("printed", 1), zorbikdf.ArgumentTypeError, "printed: 1 is a int, not a bool"),
        (lambda: journal.resolve("printed", True), zorbikdf.ArgumentError, "key printed: not in doubt"),
        (lambda: journal.look(printer, "printed"), zorbikdf.ArgumentError, "key printed: no receipt in doubt"),
        (lambda: journal.look("printer", "printed"), zorbikdf.ArgumentTypeError, "is not a zorbikdf.Printer"),
        (lambda: journal.list(1), zorbikdf.ArgumentTypeError, "state: 1 is not a zorbikdf.JournalState"),
    ]
    for call, kind, message in cases:
        with pytest.raises(kind, match=message):
            call()
    assert isinstance(pytest.raises(LookupError, journal.show, "missing").value, zorbikdf.NoSuchKeyError)
    assert journal.show("printed").state == JournalState.PRINTED
    journal.close()
    with pytest.raises(zorbikdf.JournalError, match="is closed"):
        printer.print_receipt(bread_receipt(), key="printed", journal=journal)
