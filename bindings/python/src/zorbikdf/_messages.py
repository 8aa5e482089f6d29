"""The library's message about a refused argument, told in the caller's
terms: the library names the C field and counts grosze
("receipt.closing.payment: 500 does not cover the total 999"), the caller set
an attribute of a Python value in zloty ("Receipt.payment: 5.00 zł does not
cover the total 9.99 zł")."""

from __future__ import annotations

import re
from decimal import Decimal
from typing import Dict, List, Pattern

# Receipt keeps its closing's fields as attributes of its own.
_RECEIPT_CLOSING: Dict[str, str] = {
    "number": "closing_number",
    "number3": "closing_number3",
    "number5": "closing_number5",
}

# What follows the field's name in each message whose numbers are amounts;
# every group named "amount..." is grosze.
_AMOUNT_MESSAGES: List[Pattern[str]] = [re.compile(pattern) for pattern in (
    r"(?P<amount>-?\d+) does not cover the total (?P<amount2>-?\d+)",
    r"(?P<amount>-?\d+), but the items less the discount make (?P<amount2>-?\d+)",
    r"(?P<amount>-?\d+) is more than the items' (?P<amount2>-?\d+)",
    r"(?P<amount>-?\d+), but \S+ x (?P<amount2>-?\d+) is (?P<amount3>-?\d+)",
    r"(?P<amount>-?\d+) is more than the gross (?P<amount2>-?\d+)",
    r"(?P<amount>-?\d+) is out of the field's range (?P<amount2>-?\d+) to (?P<amount3>-?\d+)",
    r"(?P<amount>-?\d+) is negative; the field takes no sign",
    r"(?P<amount>-?\d+) goes as \"[^\"]*\", longer than the field's \d+ characters",
)]


def zloty(grosze: int) -> str:
    """An amount of grosze as a person reads it: "5.00 zł"."""
    return f"{Decimal(grosze).scaleb(-2):.2f} zł"


def _attribute(field: str) -> str:
    """The Python attribute for the library's name of a field."""
    if field == "receipt.item_count":
        return "Receipt.items"
    closing = "receipt.closing."
    if field.startswith(closing):
        name = field[len(closing):]
        return "Receipt." + _RECEIPT_CLOSING.get(name, name)
    if field.startswith("receipt."):
        return "Receipt." + field[len("receipt."):]
    return field


def _in_zloty(reason: str) -> str:
    for pattern in _AMOUNT_MESSAGES:
        match = pattern.fullmatch(reason)
        if match is None:
            continue
        told, at = [], 0
        for group, value in match.groupdict().items():
            if group.startswith("amount"):
                told += [reason[at:match.start(group)], zloty(int(value))]
                at = match.end(group)
        return "".join(told) + reason[at:]
    return reason


def in_python_terms(message: str) -> str:
    """message ("field: reason") with the field as the Python attribute and
    its amounts in zloty; a message of another form as it is."""
    field, separator, reason = message.partition(": ")
    if not separator or " " in field:
        return message
    return f"{_attribute(field)}: {_in_zloty(reason)}"
