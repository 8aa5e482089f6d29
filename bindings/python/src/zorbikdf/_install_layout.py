"""Where libzorbikdf is, seen from this package, when `cmake --install` put
both under one prefix: that install writes this file anew with the directory,
relative to the package, it put the library in.  A copy installed from the
source folder (pip) knows no such place and finds the library through
ZORBIKDF_LIBRARY or the system's loader."""

from __future__ import annotations

from typing import Optional

LIBRARY_DIRECTORY: Optional[str] = None
LIBRARY_FILE = "libzorbikdf.so.1"
