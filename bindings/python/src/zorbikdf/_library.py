"""Finding and loading libzorbikdf: an explicit path first, then the
environment variable ZORBIKDF_LIBRARY, then the library installed with this
package under the same prefix, then the system's loader.  On Windows the
library is zdf.dll, looked for beside the package first (_windows_lookup)."""

from __future__ import annotations

import ctypes
import ctypes.util
import os
import threading
from typing import Dict, List, Optional, Tuple, Union

from . import _install_layout, _native, _windows_lookup
from .errors import LibraryNotFoundError

ENVIRONMENT_VARIABLE = "ZORBIKDF_LIBRARY"
LIBRARY_NAME = "zorbikdf"
WINDOWS_FILE_NAME = "zdf.dll"
PACKAGE_DIRECTORY = os.path.dirname(os.path.abspath(__file__))

PathLike = Union[str, "os.PathLike[str]"]

_loaded: Dict[str, ctypes.CDLL] = {}
_default: Optional[ctypes.CDLL] = None
_default_name: Optional[str] = None
# Re-entrant: the journal's library is opened with open_library while the
# default one may be loading.
_lock = threading.RLock()


def _locate(path: Optional[PathLike]) -> "tuple[str, str]":
    """The library to load and where that choice came from."""
    if path is not None:
        return os.fspath(path), "the library argument"
    from_environment = os.environ.get(ENVIRONMENT_VARIABLE, "")
    if os.name == "nt":
        return _windows_lookup.choose(WINDOWS_FILE_NAME, PACKAGE_DIRECTORY, _windows_lookup.interpreter_bits(),
                                      ENVIRONMENT_VARIABLE, from_environment)
    if from_environment:
        return from_environment, f"the environment variable {ENVIRONMENT_VARIABLE}"
    if _install_layout.LIBRARY_DIRECTORY is not None:
        beside = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                               _install_layout.LIBRARY_DIRECTORY, _install_layout.LIBRARY_FILE))
        if os.path.exists(beside):
            return beside, "the install of this package"
    found = ctypes.util.find_library(LIBRARY_NAME)
    if found is None:
        raise LibraryNotFoundError(
            f"libzorbikdf was not found: set {ENVIRONMENT_VARIABLE} to the path of "
            "libzorbikdf.so.1, pass its path as library=..., or install the library "
            "(the Debian package libzorbikdf1) where the system's loader finds it"
        )
    return found, "the system's library search"


def declare(library: ctypes.CDLL, name: str, origin: str,
            prototypes: Dict[str, Tuple[Optional[type], List[type]]], what: str) -> None:
    """Gives every function of ``prototypes`` its types; a library that lacks
    one is not ``what``."""
    for function, (result, arguments) in prototypes.items():
        try:
            entry = getattr(library, function)
        except AttributeError:
            raise LibraryNotFoundError(f"{name} (from {origin}) has no {function}: it is not {what}") from None
        entry.restype = result
        entry.argtypes = arguments


def open_library(name: str, origin: str, prototypes: Dict[str, Tuple[Optional[type], List[type]]],
                 what: str) -> ctypes.CDLL:
    """Loads the file ``name`` once (found through ``origin``) and declares
    its functions; loading it again gives the same library."""
    with _lock:
        cached = _loaded.get(name)
        if cached is not None:
            return cached
        try:
            library = ctypes.CDLL(name)
        except OSError as error:
            raise LibraryNotFoundError(f"cannot load {name} (from {origin}): {error}") from None
        declare(library, name, origin, prototypes, what)
        _loaded[name] = library
        return library


def _load(path: Optional[PathLike]) -> "tuple[ctypes.CDLL, str]":
    name, origin = _locate(path)
    return open_library(name, origin, _native.PROTOTYPES, "a libzorbikdf with the handle interface (zdf.h)"), name


def identity(library: ctypes.CDLL) -> "int | None":
    """Which loaded copy of libzorbikdf ``library`` calls: the address of its
    zdf_version, which a library that depends on libzorbikdf also resolves
    to that copy's."""
    return ctypes.cast(library.zdf_version, ctypes.c_void_p).value


def default_directory() -> Optional[str]:
    """The directory of the default library when it was given by a path
    (argument or environment variable), else None."""
    with _lock:
        if _default is None or _default_name is None or os.sep not in _default_name:
            return None
        return os.path.dirname(os.path.abspath(_default_name))


def load_library(path: Optional[PathLike] = None) -> ctypes.CDLL:
    """Loads libzorbikdf and makes it the one every later call uses by default.

    With ``path``, that file; else the file named by the environment variable
    ``ZORBIKDF_LIBRARY``; else the library that ``cmake --install`` put under
    the same prefix as this package; else what
    ``ctypes.util.find_library("zorbikdf")`` finds.  Raises :class:`LibraryNotFoundError` with the reason when none can
    be loaded.  Loading the same file again gives the same library.
    """
    global _default, _default_name
    with _lock:
        _default, _default_name = _load(path)
        return _default


def library(path: Optional[PathLike] = None) -> ctypes.CDLL:
    """The library of ``path`` when given, else the default one (loaded on
    first use as :func:`load_library` does without a path)."""
    global _default, _default_name
    with _lock:
        if path is not None:
            return _load(path)[0]
        if _default is None:
            _default, _default_name = _load(None)
        return _default
