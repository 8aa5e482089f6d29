"""The package's version, the library's it was written for."""

__version__ = "1.1.0"
