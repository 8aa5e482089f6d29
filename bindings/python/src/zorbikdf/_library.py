"""Finding and loading libzorbikdf: an explicit path first, then the
environment variable ZORBIKDF_LIBRARY, then the system's loader."""

from __future__ import annotations

import ctypes
import ctypes.util
import os
import threading
from typing import Dict, Optional, Union

from . import _native
from .errors import LibraryNotFoundError

ENVIRONMENT_VARIABLE = "ZORBIKDF_LIBRARY"
LIBRARY_NAME = "zorbikdf"

PathLike = Union[str, "os.PathLike[str]"]

_loaded: Dict[str, ctypes.CDLL] = {}
_default: Optional[ctypes.CDLL] = None
_lock = threading.Lock()


def _locate(path: Optional[PathLike]) -> "tuple[str, str]":
    """The library to load and where that choice came from."""
    if path is not None:
        return os.fspath(path), "the library argument"
    from_environment = os.environ.get(ENVIRONMENT_VARIABLE, "")
    if from_environment:
        return from_environment, f"the environment variable {ENVIRONMENT_VARIABLE}"
    found = ctypes.util.find_library(LIBRARY_NAME)
    if found is None:
        raise LibraryNotFoundError(
            f"libzorbikdf was not found: set {ENVIRONMENT_VARIABLE} to the path of "
            "libzorbikdf.so.1, pass its path as library=..., or install the library "
            "(the Debian package libzorbikdf1) where the system's loader finds it"
        )
    return found, "the system's library search"


def _declare(library: ctypes.CDLL, name: str, origin: str) -> None:
    for function, (result, arguments) in _native.PROTOTYPES.items():
        try:
            entry = getattr(library, function)
        except AttributeError:
            raise LibraryNotFoundError(
                f"{name} (from {origin}) has no {function}: it is not a libzorbikdf "
                "with the handle interface (zdf.h)"
            ) from None
        entry.restype = result
        entry.argtypes = arguments


def _load(path: Optional[PathLike]) -> ctypes.CDLL:
    name, origin = _locate(path)
    cached = _loaded.get(name)
    if cached is not None:
        return cached
    try:
        library = ctypes.CDLL(name)
    except OSError as error:
        raise LibraryNotFoundError(f"cannot load {name} (from {origin}): {error}") from None
    _declare(library, name, origin)
    _loaded[name] = library
    return library


def load_library(path: Optional[PathLike] = None) -> ctypes.CDLL:
    """Loads libzorbikdf and makes it the one every later call uses by default.

    With ``path``, that file; else the file named by the environment variable
    ``ZORBIKDF_LIBRARY``; else what ``ctypes.util.find_library("zorbikdf")``
    finds.  Raises :class:`LibraryNotFoundError` with the reason when none can
    be loaded.  Loading the same file again gives the same library.
    """
    global _default
    with _lock:
        _default = _load(path)
        return _default


def library(path: Optional[PathLike] = None) -> ctypes.CDLL:
    """The library of ``path`` when given, else the default one (loaded on
    first use as :func:`load_library` does without a path)."""
    global _default
    with _lock:
        if path is not None:
            return _load(path)
        if _default is None:
            _default = _load(None)
        return _default
