"""Receipts: their items, closing, card slip and the extended end, and the
outcome and step where printing one ended."""

from __future__ import annotations

import enum
from dataclasses import dataclass
from typing import Optional, Sequence, Tuple

from ._values import Amount, Quantity


@dataclass
class Item:
    """One line of a receipt.

    ``gross`` is the line's value, quantity x price rounded to the grosz as the
    printer computes it; left as ``None`` it is computed
    (:func:`zorbikdf.item_gross`).  ``discount`` is taken off this line.
    Amounts are ``int`` grosze or ``Decimal`` zloty.
    """

    name: str
    quantity: Quantity
    rate: str
    price: Amount
    gross: Optional[Amount] = None
    discount: Amount = 0


@dataclass
class CardSlip:
    """A card payment slip: printed with the receipt (``stored`` False,
    "#g"), or a stored one ("#h")."""

    amount: Amount = 0
    card_name: str = ""
    card_number: str = ""
    expiry_month: str = ""
    expiry_year: str = ""
    authorisation: str = ""
    terminal: str = ""
    till: str = ""
    cashier: str = ""
    receipt_number: str = ""
    party: str = ""
    stored: bool = False
    number1: int = 0
    number2: int = 0


@dataclass
class Closing:
    """The positive closing of a receipt sent step by step
    (:meth:`Printer.receipt_close`): ``cashier`` is the closing code,
    ``total`` the receipt's total after ``discount``."""

    cashier: str
    payment: Amount
    total: Amount
    discount: Amount = 0
    extra_lines: Sequence[str] = ()
    number: int = 1
    number3: int = 0
    number5: int = 0


@dataclass
class Receipt:
    """A whole receipt for :meth:`Printer.print_receipt`.

    ``total`` is what the items make less their discounts and the receipt's
    ``discount``; left as ``None`` it is computed.  ``payment`` must cover
    it.  ``cashier`` is the closing code, ``header_lines`` (0 to 3) are
    printed under the header, ``extra_lines`` (0 to 3) after the total, and
    ``card`` is a card slip sent after the closing.  The ``closing_number``
    fields are the closing command's numbers, sent as they are.
    """

    items: Sequence[Item]
    payment: Amount
    cashier: str = ""
    total: Optional[Amount] = None
    discount: Amount = 0
    header_lines: Sequence[str] = ()
    extra_lines: Sequence[str] = ()
    card: Optional[CardSlip] = None
    closing_number: int = 1
    closing_number3: int = 0
    closing_number5: int = 0


@dataclass
class ExtendedEnd:
    """The extended transaction end "$x" (:meth:`Printer.receipt_end_extended`).

    ``extra`` holds up to seven more amounts; an entry of ``None`` is not sent.
    """

    cashier: str = ""
    numbers: Tuple[int, int, int] = (0, 0, 0)
    lines: Sequence[str] = ()
    texts: Tuple[str, str, str] = ("", "", "")
    amount1: Amount = 0
    amount2: Amount = 0
    extra: Sequence[Optional[Amount]] = ()


class Outcome(enum.IntEnum):
    """How a receipt of :meth:`Printer.print_receipt` ended."""

    PRINTED = 0
    """The printer accepted every command: the receipt is printed."""
    REFUSED = 1
    """A step was refused; the open receipt was cancelled (step CANCEL: the
    cancel failed or was stopped, the receipt is left open)."""
    NOT_STARTED = 2
    """Nothing reached the printer."""
    UNKNOWN = 3
    """The closing was written, its verdict could not be read: check the
    printer before printing again."""
    INTERRUPTED = 4
    """The link failed after the header and before the closing: no receipt
    was printed; the open receipt was cancelled when the link allowed (step
    CANCEL when it was not)."""
    NOT_TAKEN = 5
    """The closing's verdict said executed, but the fiscal status after it
    showed the printer did not take it: nothing was printed and the receipt
    may be printed again; an open receipt was cancelled (step CANCEL: it was
    left open)."""


class Step(enum.IntEnum):
    """Where a receipt ended when it was not printed whole."""

    CHECK = 0
    HEADER = 1
    ITEM = 2
    CLOSING = 3
    CARD = 4
    CANCEL = 5
