"""Where the package finds its DLLs on Windows: beside the package first (in
the folder of the interpreter's bitness, win32 or win64, then the package's
own folder), then the file an environment variable names, then the system's
DLL search path.  A DLL of the other bitness is passed over, and when none
can be used the error tells every place that was tried and why.

The choice is made from plain facts (the package's folder, the bitness, the
variable's value), so that it is tested on any system."""

from __future__ import annotations

import os
import struct
from typing import List, Optional, Tuple

from .errors import LibraryNotFoundError

# The machine field of a PE file's header, and the bitness it stands for.
_MACHINE_BITS = {0x014C: 32, 0x8664: 64, 0xAA64: 64}
_PE_OFFSET_AT = 0x3C


def interpreter_bits() -> int:
    """32 or 64: the bitness of the running interpreter."""
    return struct.calcsize("P") * 8


def dll_bits(path: str) -> Optional[int]:
    """The bitness of the DLL at ``path``, or None when it is not a PE file
    of a known machine."""
    try:
        with open(path, "rb") as image:
            dos = image.read(_PE_OFFSET_AT + 4)
            if len(dos) < _PE_OFFSET_AT + 4 or dos[:2] != b"MZ":
                return None
            image.seek(struct.unpack_from("<I", dos, _PE_OFFSET_AT)[0])
            header = image.read(6)
    except OSError:
        return None
    if len(header) < 6 or header[:4] != b"PE\0\0":
        return None
    return _MACHINE_BITS.get(struct.unpack_from("<H", header, 4)[0])


def choose(file_name: str, package_dir: str, bits: int, variable: str,
           variable_value: Optional[str]) -> Tuple[str, str]:
    """The DLL to load and where it was found: (path or bare name, origin).

    Raises LibraryNotFoundError naming every place tried when the variable
    names a file that cannot be used: a mistyped name must not be hidden
    behind another DLL the search path happens to hold."""
    tried: List[str] = []

    def usable(path: str) -> bool:
        if not os.path.isfile(path):
            tried.append(f"{path}: not there")
            return False
        found = dll_bits(path)
        if found is None:
            tried.append(f"{path}: not a Windows DLL")
            return False
        if found != bits:
            tried.append(f"{path}: a {found}-bit DLL, this Python is {bits}-bit")
            return False
        return True

    for folder in (os.path.join(package_dir, f"win{bits}"), package_dir):
        path = os.path.join(folder, file_name)
        if usable(path):
            return path, "beside the package"
    if variable_value:
        if usable(variable_value):
            return variable_value, f"the environment variable {variable}"
        raise LibraryNotFoundError(f"{file_name} was not found; tried: " + "; ".join(tried))
    tried.append(f"{file_name} on the DLL search path")
    return file_name, "the DLL search path (after " + "; ".join(tried[:-1]) + ")"
