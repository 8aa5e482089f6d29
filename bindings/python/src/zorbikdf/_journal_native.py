"""The C structures and function prototypes of zdf_journal.h, as ctypes sees
them; checked against the C compiler by the test suite like those of zdf.h."""

from __future__ import annotations

from ctypes import CFUNCTYPE, POINTER, Structure, c_char_p, c_int, c_size_t, c_void_p
from typing import Dict, List, Optional, Tuple

from ._native import ReceiptResult, Receipt, amount, handle

journal = c_void_p


class JournalEntry(Structure):
    _fields_ = [
        ("key", c_char_p),
        ("printer", c_char_p),
        ("state", c_int),
        ("created_us", amount),
        ("updated_us", amount),
        ("total", amount),
        ("receipt", c_char_p),
        ("status_before", c_char_p),
        ("status_looked", c_char_p),
        ("printer_error", c_int),
    ]


class JournalStep(Structure):
    _fields_ = [
        ("time_us", amount),
        ("step", c_int),
        ("item", c_size_t),
        ("verdict", c_int),
        ("result", c_int),
        ("printer_error", c_int),
    ]


STRUCTURES: Dict[str, type] = {
    "zdf_journal_entry": JournalEntry,
    "zdf_journal_step": JournalStep,
}

entry_fn = CFUNCTYPE(c_int, c_void_p, POINTER(JournalEntry))
step_fn = CFUNCTYPE(c_int, c_void_p, POINTER(JournalStep))

# name: (result type, argument types)
PROTOTYPES: Dict[str, Tuple[Optional[type], List[type]]] = {
    "zdf_journal_open": (c_int, [c_char_p, POINTER(journal)]),
    "zdf_journal_close": (None, [journal]),
    "zdf_journal_message": (c_char_p, [journal]),
    "zdf_journal_location_is_file": (c_int, [c_char_p]),
    "zdf_print_receipt_once": (
        c_int,
        [handle, journal, c_char_p, POINTER(Receipt), POINTER(ReceiptResult), POINTER(c_int)],
    ),
    "zdf_journal_resolve": (c_int, [journal, c_char_p, c_int]),
    "zdf_journal_look": (c_int, [journal, handle, c_char_p]),
    "zdf_journal_list": (c_int, [journal, c_int, entry_fn, c_void_p]),
    "zdf_journal_show": (c_int, [journal, c_char_p, entry_fn, step_fn, c_void_p]),
}
