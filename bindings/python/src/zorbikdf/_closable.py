"""What a printer and a journal share as owners of one library handle:
closing it once, a ``with`` block that closes it, and how they show."""

from __future__ import annotations

import threading
import weakref
from types import TracebackType
from typing import Optional, Type, TypeVar

_Self = TypeVar("_Self", bound="Closable")


class Closable:
    """An object that owns a handle until it is closed.  The owner sets
    ``_handle``, ``_lock`` and ``_closer`` (the finalizer that frees the
    handle, also when the object is collected unclosed)."""

    _handle: Optional[int]
    _lock: "threading.RLock"
    _closer: weakref.finalize

    def _where(self) -> str:
        raise NotImplementedError

    @property
    def closed(self) -> bool:
        """True once :meth:`close` has been called."""
        return self._handle is None

    def close(self) -> None:
        """Frees the handle (the printer's port, the journal's file); closing
        twice is harmless."""
        with self._lock:
            self._handle = None
            self._closer()

    def __enter__(self: _Self) -> _Self:
        return self

    def __exit__(self, kind: Optional[Type[BaseException]], value: Optional[BaseException],
                 traceback: Optional[TracebackType]) -> None:
        self.close()

    def __repr__(self) -> str:
        state = "closed" if self.closed else "open"
        return f"<zorbikdf.{type(self).__name__} {self._where()} {state}>"
