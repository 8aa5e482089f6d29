"""The kinds of value a caller passes for amounts, quantities and tax rates;
the package's other modules all build on these, so they depend on nothing."""

from __future__ import annotations

from decimal import Decimal
from typing import Union

Amount = Union[Decimal, int]
"""An amount: ``int`` grosze (hundredths of a zloty), or ``decimal.Decimal``
zloty with at most two places (``Decimal("3.50")`` is 350 grosze)."""

Quantity = Union[str, int, Decimal]
"""A quantity: decimal text such as ``"2"`` or ``"0.5"``, an ``int``, or a
``decimal.Decimal``."""

Percent = Union[Decimal, int]
"""A tax rate: ``int`` hundredths of a percent (2300), or ``decimal.Decimal``
percent with at most two places (``Decimal("23")``)."""
