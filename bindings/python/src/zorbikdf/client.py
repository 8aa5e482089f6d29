"""A client of the print service zdfd: the same :class:`Receipt` and the same
exceptions as a :class:`Printer`, over HTTP, with no library on the machine::

    client = zorbikdf.Client("http://127.0.0.1:8490", token)
    result = client.print_receipt("a", receipt, key="order-17")

Over HTTPS the service's certificate is verified as the standard library
does: against the system's authorities, a ``cafile`` of its own, or an
:class:`ssl.SSLContext` made by the caller.

A receipt always goes under a key: asking again with the same key is safe (it
prints at most once), which is what to do after any failure that leaves the
outcome open.
"""

from __future__ import annotations

import datetime
import http.client
import json
import os
import ssl
import time
import urllib.parse
from typing import Any, Dict, List, Optional, Union

from ._convert import grosze
from .errors import (
    ArgumentError,
    Error,
    InDoubtError,
    JournalError,
    KeyConflictError,
    LinkError,
    NoSuchKeyError,
    NotTakenError,
    ReceiptResult,
    RefusedError,
    Result,
    UnrecordedError,
)
from .receipt import CardSlip, Item, Outcome, Receipt, Step

DEFAULT_TIMEOUT_SECONDS = 60.0
"""How long one call waits for the service, and for a receipt's outcome."""


class ServiceError(Error):
    """The service refused the request for a reason of its own: ``status``
    is the HTTP status, ``error`` the service's short name of the reason
    (``unauthorized``, ``forbidden``, ``no-such-printer``, ``queue-full``,
    ``stopping``, ...).  Nothing was sent to the printer."""

    def __init__(self, message: str, status: int, error: str) -> None:
        super().__init__(message, Result.ARGUMENT)
        self.status = status
        self.error = error


class CertificateError(LinkError):
    """The service's certificate did not verify (not signed by a trusted
    authority, made for another name, or out of date): no request was sent,
    and sending it again changes nothing until the trust or the certificate
    is mended."""


class PendingError(ServiceError):
    """The receipt was still queued or printing when the wait ended: ask
    again with the same key to learn its outcome."""


_STEPS = {"check": Step.CHECK, "header": Step.HEADER, "item": Step.ITEM, "closing": Step.CLOSING,
          "card": Step.CARD, "cancel": Step.CANCEL}


def _amount(value: Any, name: str) -> str:
    hundredths = grosze(value, name)
    if hundredths < 0:
        raise ArgumentError(f"{name}: {value} is below zero")
    return f"{hundredths // 100}.{hundredths % 100:02d}"


def _item(item: Item, index: int) -> Dict[str, Any]:
    name = f"items[{index}]"
    out: Dict[str, Any] = {"name": item.name, "quantity": str(item.quantity), "rate": item.rate,
                           "price": _amount(item.price, name + ".price")}
    if item.gross is not None:
        out["gross"] = _amount(item.gross, name + ".gross")
    if item.discount:
        out["discount"] = _amount(item.discount, name + ".discount")
    return out


def _card(card: CardSlip) -> Dict[str, Any]:
    out: Dict[str, Any] = {"refund": card.stored, "number1": card.number1, "number2": card.number2,
                           "amount": _amount(card.amount, "card.amount") if card.amount else None}
    for name in ("till", "cashier", "receipt_number", "party", "terminal", "card_name", "card_number",
                 "expiry_month", "expiry_year", "authorisation"):
        out[name] = getattr(card, name)
    return out


def receipt_json(receipt: Receipt) -> Dict[str, Any]:
    """The receipt as the service's (and dfcli's) receipt JSON."""
    out: Dict[str, Any] = {"items": [_item(item, i) for i, item in enumerate(receipt.items)],
                           "payment": _amount(receipt.payment, "payment"), "cashier": receipt.cashier,
                           "header": list(receipt.header_lines), "extra_lines": list(receipt.extra_lines),
                           "number": receipt.closing_number, "number3": receipt.closing_number3,
                           "number5": receipt.closing_number5}
    if receipt.total is not None:
        out["total"] = _amount(receipt.total, "total")
    if receipt.discount:
        out["discount"] = _amount(receipt.discount, "discount")
    if receipt.card is not None:
        out["card"] = _card(receipt.card)
    return out


def _error(status: int, body: Dict[str, Any], key: str) -> Error:
    """The exception for an answer that is not a success."""
    message = body.get("message", f"HTTP {status}")
    error = body.get("error", "")
    state = body.get("state")
    code = body.get("result")
    if state == "in-doubt":
        if error == "unrecorded":
            failure: Error = UnrecordedError(message, Result.UNRECORDED, key)
        else:
            failure = InDoubtError(message, code if code is not None else Result.IN_DOUBT, key)
        failure.result = _result(body, Outcome.UNKNOWN)
        return failure
    if error == "key-conflict":
        return KeyConflictError(message, key)
    if error == "no-such-key":
        return NoSuchKeyError(message, key)
    if error == "journal":
        return JournalError(message, Result.JOURNAL)
    if state == "refused" or error == "refused":
        refused = RefusedError(message, body.get("printer_error", 0), body.get("printer_error_text", ""))
        refused.result = _result(body, Outcome.REFUSED)
        return refused
    if state == "not-taken":
        not_taken = NotTakenError(message, Result.NOT_TAKEN)
        not_taken.result = _result(body, Outcome.NOT_TAKEN)
        return not_taken
    if state in ("not-started", "interrupted") or error == "link":
        link = LinkError(message, code if code is not None else Result.NOT_CONNECTED)
        link.result = _result(body, Outcome.NOT_STARTED if state != "interrupted" else Outcome.INTERRUPTED)
        return link
    if status == 400 and error in ("bad-receipt", "bad-json", "bad-key", "bad-request"):
        pointer = body.get("pointer")
        return ArgumentError(message if pointer is None or pointer in message else f"{pointer}: {message}")
    return ServiceError(message, status, error)


def _result(body: Dict[str, Any], outcome: Outcome) -> ReceiptResult:
    return ReceiptResult(outcome=outcome, step=_STEPS.get(body.get("step", "check"), Step.CHECK),
                         item=body.get("item"), printer_error=body.get("printer_error", 0),
                         already_printed=bool(body.get("already", False)))


class Client:
    """The service at ``url`` (``http://host:port`` or ``https://host:port``)
    with a bearer ``token`` (``None`` for a service without tokens).

    Over HTTPS, ``cafile`` (a PEM file of the authorities to trust, such as
    the service's own self-signed certificate) or ``context`` (an
    :class:`ssl.SSLContext`) says whom to trust; without either, the
    system's authorities, as :func:`ssl.create_default_context` does."""

    def __init__(self, url: str, token: Optional[str] = None, timeout: float = DEFAULT_TIMEOUT_SECONDS, *,
                 cafile: Optional[Union[str, "os.PathLike[str]"]] = None,
                 context: Optional[ssl.SSLContext] = None) -> None:
        parts = urllib.parse.urlsplit(url)
        if parts.scheme not in ("http", "https") or not parts.hostname:
            raise ArgumentError(f"url: {url} is not http://HOST:PORT or https://HOST:PORT")
        if parts.scheme == "http" and (cafile is not None or context is not None):
            raise ArgumentError(f"url: {url} is plain HTTP; cafile and context are for an https:// url")
        if cafile is not None and context is not None:
            raise ArgumentError("cafile and context: give one of them; a context carries its own trust")
        self._url = f"{parts.scheme}://{parts.netloc}"
        self._host = parts.hostname
        self._port = parts.port or (443 if parts.scheme == "https" else 80)
        self._token = token
        self._timeout = timeout
        self._context: Optional[ssl.SSLContext] = None
        if parts.scheme == "https":
            try:
                self._context = context or ssl.create_default_context(
                    cafile=os.fspath(cafile) if cafile is not None else None)
            except (OSError, ssl.SSLError) as failure:
                raise ArgumentError(f"cafile: {cafile} cannot be used: {failure}") from failure

    def _connection(self) -> http.client.HTTPConnection:
        if self._context is None:
            return http.client.HTTPConnection(self._host, self._port, timeout=self._timeout)
        return http.client.HTTPSConnection(self._host, self._port, timeout=self._timeout, context=self._context)

    def _call(self, method: str, path: str, body: Any = None,
              headers: Optional[Dict[str, str]] = None) -> "tuple[int, Dict[str, Any]]":
        sent = dict(headers or {})
        if self._token is not None:
            sent["Authorization"] = f"Bearer {self._token}"
        data = None
        if body is not None:
            data = json.dumps(body).encode()
            sent["Content-Type"] = "application/json"
        connection = self._connection()
        try:
            connection.request(method, path, body=data, headers=sent)
            response = connection.getresponse()
            raw = response.read()
        except ssl.SSLCertVerificationError as failure:
            # The handshake ends before the request goes out: nothing was
            # asked of the service.
            raise CertificateError(f"the certificate of {self._url} did not verify: {failure.verify_message}",
                                   Result.NOT_CONNECTED) from failure
        except (OSError, http.client.HTTPException) as failure:
            raise LinkError(f"the service at {self._url} did not answer: {failure}",
                            Result.NOT_CONNECTED) from failure
        finally:
            connection.close()
        try:
            answer = json.loads(raw) if raw else {}
        except ValueError:
            answer = {"message": raw.decode(errors="replace")}
        return response.status, answer

    def _checked(self, method: str, path: str, body: Any = None, key: str = "") -> Dict[str, Any]:
        status, answer = self._call(method, path, body)
        if status >= 400:
            raise _error(status, answer, key)
        return answer

    @staticmethod
    def _printer(printer: str) -> str:
        return "/v1/printers/" + urllib.parse.quote(printer, safe="")

    # ---- Status ----
    def health(self) -> Dict[str, Any]:
        return self._checked("GET", "/v1/health")

    def printers(self) -> List[Dict[str, Any]]:
        """Every printer the token may use, with its status as the service
        keeps it."""
        printers: List[Dict[str, Any]] = self._checked("GET", "/v1/printers")["printers"]
        return printers

    def status(self, printer: str) -> Dict[str, Any]:
        return self._checked("GET", self._printer(printer))

    # ---- Receipts ----
    def print_receipt(self, printer: str, receipt: Receipt, key: str) -> ReceiptResult:
        """Prints ``receipt`` on ``printer`` at most once under ``key``.

        Returns the :class:`ReceiptResult` of a printed receipt
        (``already_printed`` when it was printed before under the key);
        raises what :meth:`Printer.print_receipt` with a journal raises
        otherwise, :class:`PendingError` when it was still printing when the
        time-out ended, or :class:`ServiceError`."""
        body = receipt_json(receipt)
        # The service answers 202 a little before the call's own time-out.
        path = f"{self._printer(printer)}/receipts?wait={int(self._timeout * 800)}"
        deadline = time.monotonic() + self._timeout
        while True:
            status, answer = self._call("POST", path, body, {"Idempotency-Key": key})
            if status == 200:
                return _result(answer, Outcome.PRINTED)
            if status != 202:
                raise _error(status, answer, key)
            # Still going: the same key again waits behind it and answers
            # its outcome without printing anything.
            if time.monotonic() >= deadline:
                raise PendingError(f"the receipt under {key} is still queued or printing", 202,
                                   "queued-or-running")

    def receipt(self, printer: str, key: str) -> Dict[str, Any]:
        """The journal's record of the receipt under ``key``: its ``state``,
        the receipt and its steps."""
        return self._checked("GET", f"{self._printer(printer)}/receipts/{urllib.parse.quote(key, safe='')}",
                             key=key)

    def receipts(self, printer: str, state: Optional[str] = None,
                 day: Optional[datetime.date] = None) -> List[Dict[str, Any]]:
        query = {k: v for k, v in (("state", state), ("day", day.isoformat() if day else None)) if v}
        suffix = "?" + urllib.parse.urlencode(query) if query else ""
        listed: List[Dict[str, Any]] = self._checked("GET", f"{self._printer(printer)}/receipts{suffix}")["receipts"]
        return listed

    def resolve(self, printer: str, key: str, printed: bool) -> None:
        """Settles the receipt in doubt under ``key`` (an admin's token)."""
        self._checked("POST", f"{self._printer(printer)}/receipts/{urllib.parse.quote(key, safe='')}/resolve",
                      {"printed": printed}, key=key)

    # ---- The other work (an admin's token) ----
    def daily_report(self, printer: str, date: Optional[datetime.date] = None) -> None:
        self._checked("POST", f"{self._printer(printer)}/daily", {"date": date.isoformat()} if date else {})

    def periodic_report(self, printer: str, start: datetime.date, end: datetime.date, full: bool = False) -> None:
        self._checked("POST", f"{self._printer(printer)}/periodic",
                      {"from": start.isoformat(), "to": end.isoformat(), "full": full})

    def cash_in(self, printer: str, amount: Any, number: int = 0) -> None:
        self._checked("POST", f"{self._printer(printer)}/cash-in", {"amount": _amount(amount, "amount"),
                                                                    "number": number})

    def cash_out(self, printer: str, amount: Any, number: int = 0) -> None:
        self._checked("POST", f"{self._printer(printer)}/cash-out", {"amount": _amount(amount, "amount"),
                                                                     "number": number})

    def cancel_receipt(self, printer: str) -> None:
        self._checked("POST", f"{self._printer(printer)}/cancel")

    def set_clock(self, printer: str, when: datetime.datetime) -> None:
        self._checked("POST", f"{self._printer(printer)}/clock", {"time": when.strftime("%Y-%m-%dT%H:%M:%S")})

    def display_text(self, printer: str, text: str) -> None:
        self._checked("POST", f"{self._printer(printer)}/display", {"text": text})

    def fiscal_status(self, printer: str) -> Dict[str, Any]:
        """The fiscal status read now (queued behind the printer's work)."""
        return self._checked("GET", f"{self._printer(printer)}/fiscal-status")
