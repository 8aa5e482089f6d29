"""Finding and loading libzorbikdf_journal: an explicit path first, then the
environment variable ZORBIKDF_JOURNAL_LIBRARY, then beside the default
libzorbikdf when that was given by a path, then the system's loader.  On
Windows it is zdf_journal.dll, looked for as zdf.dll is (_windows_lookup)."""

from __future__ import annotations

import ctypes
import ctypes.util
import os
from typing import Optional

from . import _journal_native, _library, _windows_lookup
from .errors import LibraryNotFoundError

JOURNAL_ENVIRONMENT_VARIABLE = "ZORBIKDF_JOURNAL_LIBRARY"
JOURNAL_LIBRARY_NAME = "zorbikdf_journal"
JOURNAL_FILE_NAME = "libzorbikdf_journal.so.1"
JOURNAL_WINDOWS_FILE_NAME = "zdf_journal.dll"


def _locate(path: Optional[_library.PathLike]) -> "tuple[str, str]":
    if path is not None:
        return os.fspath(path), "the library argument"
    from_environment = os.environ.get(JOURNAL_ENVIRONMENT_VARIABLE, "")
    if os.name == "nt":
        return _windows_lookup.choose(JOURNAL_WINDOWS_FILE_NAME, _library.PACKAGE_DIRECTORY,
                                      _windows_lookup.interpreter_bits(), JOURNAL_ENVIRONMENT_VARIABLE,
                                      from_environment)
    if from_environment:
        return from_environment, f"the environment variable {JOURNAL_ENVIRONMENT_VARIABLE}"
    # The journal built with the libzorbikdf in use before another one the
    # system may hold.
    directory = _library.default_directory()
    if directory is not None:
        beside = os.path.join(directory, JOURNAL_FILE_NAME)
        if os.path.exists(beside):
            return beside, "the directory of libzorbikdf"
    found = ctypes.util.find_library(JOURNAL_LIBRARY_NAME)
    if found is None:
        raise LibraryNotFoundError(
            f"libzorbikdf_journal was not found: set {JOURNAL_ENVIRONMENT_VARIABLE} to the path of "
            f"{JOURNAL_FILE_NAME}, pass its path as library=..., put it beside the libzorbikdf.so.1 "
            "in use, or install it (the Debian package libzorbikdf-journal1) where the system's loader finds it"
        )
    return found, "the system's library search"


def journal_library(path: Optional[_library.PathLike] = None) -> ctypes.CDLL:
    """The journal library of ``path``, else as the module says.

    The default libzorbikdf is loaded first, so that the journal library,
    which depends on libzorbikdf.so.1, calls that same copy."""
    _library.library()
    name, origin = _locate(path)
    return _library.open_library(name, origin, _journal_native.PROTOTYPES,
                                 "a libzorbikdf_journal (zdf_journal.h)")
