"""The C structures and function prototypes of zdf.h, as ctypes sees them.

Every structure mirrors its C declaration field for field; the test suite
compares their sizes and offsets with the C compiler's.  Every function of the
header has its argument and result types declared here, so that ctypes never
guesses (an undeclared ``str`` argument would reach C as its first letter).
"""

from __future__ import annotations

from ctypes import (
    CFUNCTYPE,
    POINTER,
    Structure,
    c_char,
    c_char_p,
    c_int,
    c_long,
    c_longlong,
    c_size_t,
    c_ubyte,
    c_uint,
    c_void_p,
)
from typing import Dict, List, Optional, Tuple

amount = c_longlong
text_list = POINTER(c_char_p)


class Item(Structure):
    _fields_ = [
        ("name", c_char_p),
        ("quantity", c_char_p),
        ("rate", c_char),
        ("price", amount),
        ("gross", amount),
        ("discount", amount),
    ]


class Closing(Structure):
    _fields_ = [
        ("number", c_uint),
        ("number3", c_uint),
        ("number5", c_uint),
        ("cashier", c_char_p),
        ("payment", amount),
        ("total", amount),
        ("extra_lines", text_list),
        ("extra_line_count", c_size_t),
        ("discount", amount),
    ]


class ExtendedEnd(Structure):
    _fields_ = [
        ("numbers", c_uint * 3),
        ("cashier", c_char_p),
        ("lines", text_list),
        ("line_count", c_size_t),
        ("texts", c_char_p * 3),
        ("amount1", amount),
        ("amount2", amount),
        ("has_extra", c_int * 7),
        ("extra", amount * 7),
    ]


class CardSlip(Structure):
    _fields_ = [
        ("stored", c_int),
        ("number1", c_uint),
        ("number2", c_uint),
        ("till", c_char_p),
        ("cashier", c_char_p),
        ("receipt_number", c_char_p),
        ("party", c_char_p),
        ("terminal", c_char_p),
        ("card_name", c_char_p),
        ("card_number", c_char_p),
        ("expiry_month", c_char_p),
        ("expiry_year", c_char_p),
        ("authorisation", c_char_p),
        ("amount", amount),
    ]


class Receipt(Structure):
    _fields_ = [
        ("header_lines", text_list),
        ("header_line_count", c_size_t),
        ("items", POINTER(Item)),
        ("item_count", c_size_t),
        ("closing", Closing),
        ("card", POINTER(CardSlip)),
    ]


class ReceiptResult(Structure):
    _fields_ = [
        ("outcome", c_int),
        ("step", c_int),
        ("item", c_size_t),
        ("printer_error", c_int),
    ]


before_step_fn = CFUNCTYPE(c_int, c_void_p, c_int, c_size_t)
after_step_fn = CFUNCTYPE(None, c_void_p, c_int, c_size_t, c_int, c_int)


class ReceiptObserver(Structure):
    _fields_ = [
        ("context", c_void_p),
        ("before_step", before_step_fn),
        ("after_step", after_step_fn),
    ]


class Date(Structure):
    _fields_ = [("year", c_int), ("month", c_int), ("day", c_int)]


class ShiftReport(Structure):
    _fields_ = [
        ("shift", c_char_p),
        ("cashier", c_char_p),
        ("group1", text_list),
        ("group1_count", c_size_t),
        ("group2", text_list),
        ("group2_count", c_size_t),
        ("group3", text_list),
        ("group3_count", c_size_t),
        ("text15", c_char_p * 2),
        ("sums12", amount * 2),
        ("list1", amount * 8),
        ("list2", amount * 4),
        ("list3", amount * 4),
        ("sums37", amount * 5),
        ("text5", c_char_p * 3),
    ]


class DateTime(Structure):
    _fields_ = [
        ("year", c_int),
        ("month", c_int),
        ("day", c_int),
        ("hour", c_int),
        ("minute", c_int),
        ("second", c_int),
    ]


class Identity(Structure):
    _fields_ = [("type", c_char * 124), ("version", c_char * 124)]


class FiscalStatus(Structure):
    _fields_ = [
        ("fields", c_ubyte * 8),
        ("rate_count", c_uint),
        ("rates", amount * 7),
        ("counter", c_long),
        ("totals", amount * 8),
        ("cash", amount),
        ("final_text", c_char * 12),
    ]


# The C name of each structure, for the layout test.
STRUCTURES: Dict[str, type] = {
    "zdf_item": Item,
    "zdf_closing": Closing,
    "zdf_extended_end": ExtendedEnd,
    "zdf_card_slip": CardSlip,
    "zdf_receipt": Receipt,
    "zdf_receipt_result": ReceiptResult,
    "zdf_receipt_observer": ReceiptObserver,
    "zdf_date": Date,
    "zdf_shift_report": ShiftReport,
    "zdf_datetime": DateTime,
    "zdf_identity": Identity,
    "zdf_fiscal_status": FiscalStatus,
}

handle = c_void_p
trace_fn = CFUNCTYPE(None, c_void_p, c_int, amount, POINTER(c_ubyte), c_size_t)

# name: (result type, argument types)
PROTOTYPES: Dict[str, Tuple[Optional[type], List[type]]] = {
    "zdf_result_text": (c_char_p, [c_int]),
    "zdf_version": (c_char_p, []),
    "zdf_open_serial": (c_int, [c_char_p, c_uint, c_uint, POINTER(handle)]),
    "zdf_open_tcp": (c_int, [c_char_p, c_uint, c_uint, c_uint, POINTER(handle)]),
    "zdf_open_ini": (c_int, [c_int, POINTER(handle)]),
    "zdf_close": (None, [handle]),
    "zdf_printer_name": (c_char_p, [handle]),
    "zdf_error_message": (c_char_p, [handle]),
    "zdf_printer_error": (c_int, [handle]),
    "zdf_describe": (c_char_p, [c_int]),
    "zdf_check_text": (c_int, [c_char_p, c_char_p, c_size_t, c_int, c_int, POINTER(c_size_t)]),
    "zdf_set_codepage": (c_int, [handle, c_int]),
    "zdf_set_verdicts": (c_int, [handle, c_int]),
    "zdf_set_call_deadline": (c_int, [handle, c_uint]),
    "zdf_set_trace": (c_int, [handle, trace_fn, c_void_p]),
    "zdf_enq": (c_int, [handle, POINTER(c_uint)]),
    "zdf_dle": (c_int, [handle, POINTER(c_uint)]),
    "zdf_bel": (c_int, [handle]),
    "zdf_can": (c_int, [handle]),
    "zdf_verdict": (c_int, [handle]),
    "zdf_error_number": (c_int, [handle, POINTER(c_int)]),
    "zdf_clear_input": (c_int, [handle]),
    "zdf_clear_output": (c_int, [handle]),
    "zdf_set_read_timeouts": (c_int, [handle, c_uint, c_uint]),
    "zdf_item_gross": (c_int, [c_char_p, amount, POINTER(amount)]),
    "zdf_receipt_begin": (c_int, [handle, c_uint, text_list, c_size_t]),
    "zdf_receipt_item": (c_int, [handle, c_uint, POINTER(Item)]),
    "zdf_receipt_cancel": (c_int, [handle]),
    "zdf_receipt_close": (c_int, [handle, POINTER(Closing)]),
    "zdf_receipt_end_extended": (c_int, [handle, POINTER(ExtendedEnd)]),
    "zdf_card": (c_int, [handle, POINTER(CardSlip)]),
    "zdf_print_receipt": (c_int, [handle, POINTER(Receipt), POINTER(ReceiptResult)]),
    "zdf_receipt_check": (c_int, [handle, POINTER(Receipt)]),
    "zdf_print_receipt_observed": (
        c_int,
        [handle, POINTER(Receipt), POINTER(ReceiptObserver), POINTER(ReceiptResult)],
    ),
    "zdf_report_daily": (c_int, [handle]),
    "zdf_report_daily_for": (c_int, [handle, POINTER(Date)]),
    "zdf_report_periodic": (c_int, [handle, POINTER(Date), POINTER(Date), c_int]),
    "zdf_report_shift": (c_int, [handle, c_uint, c_char_p, c_char_p]),
    "zdf_report_lines_begin": (c_int, [handle]),
    "zdf_report_line": (c_int, [handle, c_char_p, c_char_p]),
    "zdf_report_lines_end": (c_int, [handle]),
    "zdf_report_shift_extended": (c_int, [handle, POINTER(ShiftReport)]),
    "zdf_cashier_login": (c_int, [handle, c_uint, c_char_p, c_char_p]),
    "zdf_cashier_logout": (c_int, [handle, c_uint, c_char_p, c_char_p]),
    "zdf_cash_in": (c_int, [handle, c_uint, amount]),
    "zdf_cash_out": (c_int, [handle, c_uint, amount]),
    "zdf_cash_status": (c_int, [handle, c_uint]),
    "zdf_cash_store": (c_int, [handle, amount]),
    "zdf_packaging": (c_int, [handle, c_uint, c_char_p]),
    "zdf_set_header": (c_int, [handle, c_uint, c_char_p]),
    "zdf_set_tax_rates": (c_int, [handle, POINTER(c_uint), c_size_t]),
    "zdf_set_clock": (c_int, [handle, POINTER(DateTime)]),
    "zdf_get_clock": (c_int, [handle, POINTER(DateTime)]),
    "zdf_feed": (c_int, [handle, c_uint]),
    "zdf_display_text": (c_int, [handle, c_uint, c_char_p]),
    "zdf_display_amount": (c_int, [handle, amount]),
    "zdf_display_clear": (c_int, [handle]),
    "zdf_md": (c_int, [handle, c_int]),
    "zdf_set_error_mode": (c_int, [handle, c_uint]),
    "zdf_error_mode_query": (
        c_int,
        [handle, c_uint, POINTER(c_uint), POINTER(c_char), POINTER(c_char)],
    ),
    "zdf_error_status_read": (
        c_int,
        [handle, POINTER(c_uint), POINTER(c_char), POINTER(c_char)],
    ),
    "zdf_identity_query": (c_int, [handle, POINTER(Identity)]),
    "zdf_fiscal_status_query": (c_int, [handle, POINTER(FiscalStatus)]),
    "zdf_fiscal_status_raw": (c_int, [handle, POINTER(c_ubyte), c_size_t, POINTER(c_size_t)]),
    "zdf_service_set_clock": (c_int, [handle, POINTER(DateTime)]),
    "zdf_service_set_nip": (c_int, [handle, c_uint, c_char_p]),
    "zdf_service_set_nu": (c_int, [handle, c_uint, c_char_p, c_char_p, c_char_p]),
    "zdf_service_set_tax_rates": (c_int, [handle, POINTER(c_uint), POINTER(c_ubyte), c_size_t]),
    "zdf_raw": (c_int, [handle, c_char_p, POINTER(c_ubyte), c_size_t, POINTER(c_size_t)]),
    "zdf_check_text": (c_int, [c_char_p, c_char_p, c_size_t, c_int, c_int, POINTER(c_size_t)]),
}

