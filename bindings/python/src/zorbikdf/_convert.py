"""Python values into the C call's arguments, checked before anything is sent.

Only what ctypes would otherwise get wrong in silence is checked here (a float
amount, a grosz fraction, a negative or too large unsigned number, a zero
character that would end a text early, a wrong type); every field's width and
range is checked by the library itself, which names the field and also sends
nothing.
"""

from __future__ import annotations

import ctypes
import datetime
from decimal import Decimal
from typing import Any, Iterable, List, Tuple

from . import _native
from ._values import Amount
from .errors import ArgumentError, ArgumentTypeError


_INT64 = (-(1 << 63), (1 << 63) - 1)
_UINT32_MAX = (1 << 32) - 1


def _exact_hundredths(value: Decimal, name: str) -> int:
    # Integers only: the decimal context's precision would round a long
    # fraction into whole hundredths.
    if not value.is_finite():
        raise ArgumentError(f"{name}: {value} is not a finite amount")
    sign, digits, exponent = value.as_tuple()
    assert isinstance(exponent, int)
    number = int("".join(map(str, digits)))
    shift = exponent + 2
    if number == 0:
        return 0
    if -shift > len(digits):
        raise ArgumentError(f"{name}: {value} has more than two decimal places")
    if shift >= 0:
        if number and shift > 19:
            raise ArgumentError(f"{name}: {value} does not fit a 64-bit count of hundredths")
        scale: int = 10**shift
        hundredths = number * scale
    else:
        scale = 10 ** (-shift)
        hundredths, rest = divmod(number, scale)
        if rest:
            raise ArgumentError(f"{name}: {value} has more than two decimal places")
    return -hundredths if sign else hundredths


def _whole_hundredths(value: Any, name: str, kinds: str) -> int:
    if isinstance(value, bool) or not isinstance(value, (int, Decimal)):
        raise ArgumentTypeError(f"{name}: {value!r} is a {type(value).__name__}; give {kinds}")
    if isinstance(value, int):
        hundredths = value
    else:
        hundredths = _exact_hundredths(value, name)
    if not _INT64[0] <= hundredths <= _INT64[1]:
        raise ArgumentError(f"{name}: {value} does not fit a 64-bit count of hundredths")
    return hundredths


def grosze(value: Any, name: str) -> int:
    """An :data:`Amount` as whole grosze."""
    return _whole_hundredths(value, name, "int grosze or a decimal.Decimal of zloty with at most two places")


def hundredths_of_percent(value: Any, name: str) -> int:
    """A :data:`Percent` as hundredths of a percent."""
    return _whole_hundredths(value, name,
                             "int hundredths of a percent or a decimal.Decimal percent with at most two places")


def zloty(value: int) -> Decimal:
    """Grosze from the library as a Decimal of zloty with two places."""
    return Decimal(value).scaleb(-2)


def percent(value: int) -> Decimal:
    """Hundredths of a percent from the library as a Decimal percent."""
    return Decimal(value).scaleb(-2)


def like(model: Amount, value: int) -> Amount:
    """Grosze in the kind of amount the caller gave: int or Decimal."""
    return zloty(value) if isinstance(model, Decimal) else value


def unsigned(value: Any, name: str) -> int:
    """A non-negative whole number that an unsigned C argument carries."""
    if isinstance(value, bool) or not isinstance(value, int):
        raise ArgumentTypeError(f"{name}: {value!r} is a {type(value).__name__}, not an int")
    if not 0 <= value <= _UINT32_MAX:
        raise ArgumentError(f"{name}: {value} is out of range 0 to {_UINT32_MAX}")
    return value


def signed(value: Any, name: str, low: int = -(1 << 31), high: int = (1 << 31) - 1) -> int:
    """A whole number that a C int carries."""
    if isinstance(value, bool) or not isinstance(value, int):
        raise ArgumentTypeError(f"{name}: {value!r} is a {type(value).__name__}, not an int")
    if not low <= value <= high:
        raise ArgumentError(f"{name}: {value} is out of range {low} to {high}")
    return value


def text(value: Any, name: str) -> bytes:
    """A str as the UTF-8 the library takes."""
    if not isinstance(value, str):
        raise ArgumentTypeError(f"{name}: {value!r} is a {type(value).__name__}, not a str")
    if "\0" in value:
        raise ArgumentError(f"{name}: {value!r} holds a zero character, which would end the text there")
    try:
        return value.encode("utf-8")
    except UnicodeEncodeError as error:
        raise ArgumentError(f"{name}: {value!r} is not valid Unicode text ({error.reason})") from None


def texts(values: Any, name: str) -> List[bytes]:
    """A sequence of str (not a single str, which would be its letters)."""
    if isinstance(values, (str, bytes)) or not isinstance(values, Iterable):
        raise ArgumentTypeError(f"{name}: {values!r} is not a sequence of texts")
    return [text(value, f"{name}[{i}]") for i, value in enumerate(values)]


def text_list(encoded: List[bytes]) -> Tuple[Any, int]:
    """The C array (NULL when empty) and count of encoded texts."""
    if not encoded:
        return None, 0
    return (ctypes.c_char_p * len(encoded))(*encoded), len(encoded)


def quantity(value: Any, name: str) -> bytes:
    """A :data:`Quantity` as the decimal text the printer takes."""
    if isinstance(value, bool) or isinstance(value, float):
        raise ArgumentTypeError(f"{name}: {value!r} is a {type(value).__name__}; give a str, int or Decimal")
    if isinstance(value, int):
        return text(str(value), name)
    if isinstance(value, Decimal):
        if not value.is_finite():
            raise ArgumentError(f"{name}: {value} is not a finite quantity")
        return text(format(value, "f"), name)
    return text(value, name)


def rate(value: Any, name: str) -> bytes:
    """A tax-rate letter as its one byte."""
    if not isinstance(value, str):
        raise ArgumentTypeError(f"{name}: {value!r} is a {type(value).__name__}, not a str")
    if len(value) != 1 or not value.isascii() or not value.isprintable():
        raise ArgumentError(f"{name}: {value!r} is not one tax-rate letter such as 'A'")
    return value.encode("ascii")


def date(value: Any, name: str) -> _native.Date:
    """A datetime.date as zdf_date."""
    if not isinstance(value, datetime.date):
        raise ArgumentTypeError(f"{name}: {value!r} is a {type(value).__name__}, not a datetime.date")
    return _native.Date(value.year, value.month, value.day)


def date_time(value: Any, name: str) -> _native.DateTime:
    """A datetime.datetime as zdf_datetime."""
    if not isinstance(value, datetime.datetime):
        raise ArgumentTypeError(f"{name}: {value!r} is a {type(value).__name__}, not a datetime.datetime")
    return _native.DateTime(value.year, value.month, value.day, value.hour, value.minute, value.second)
