"""What needs no printer: the library's version, the printer's error
descriptions, the gross of an item line and the checks of a receipt."""

from __future__ import annotations

from decimal import Decimal
from typing import overload

import ctypes

from . import _convert, _library
from ._marshal import Marshal
from ._marshal import item_gross as _item_gross
from ._session import library_text
from ._values import Amount, Quantity
from .errors import Result, error_for
from .receipt import Receipt


def library_version() -> str:
    """The version of the loaded libzorbikdf, e.g. "1.1.0"."""
    return library_text(_library.library().zdf_version())


def describe(printer_error: int) -> str:
    """The Polish description of a printer error number ("" when it has none)."""
    number = _convert.signed(printer_error, "printer_error")
    return library_text(_library.library().zdf_describe(number))


def result_text(code: "Result | int") -> str:
    """A short English name of a library result code."""
    return library_text(_library.library().zdf_result_text(_convert.signed(int(code), "code")))


@overload
def item_gross(quantity: Quantity, price: int) -> int: ...
@overload
def item_gross(quantity: Quantity, price: Decimal) -> Decimal: ...
def item_gross(quantity: Quantity, price: Amount) -> Amount:
    """quantity x price rounded to the grosz as the printer computes it (half
    a grosz away from zero), in the kind of amount ``price`` is."""
    grosze = _item_gross(_library.library(), _convert.quantity(quantity, "quantity"),
                         _convert.grosze(price, "price"))
    return _convert.like(price, grosze)


def check_receipt(receipt: Receipt) -> None:
    """The checks of :meth:`Printer.print_receipt` before any printer is
    opened, with the texts checked for Windows-1250.  Raises
    :class:`ArgumentError` naming the field that does not fit."""
    library = _library.library()
    native = Marshal(library).receipt(receipt)
    code = library.zdf_receipt_check(None, ctypes.byref(native))
    if code != Result.OK:
        raise error_for(code, library_text(library.zdf_error_message(None)))
