"""The DLL lookup of Windows, on plain facts: which zdf.dll (or
zdf_journal.dll) is chosen from the package's folder, the interpreter's
bitness and the environment variable, and what the error says.  The DLLs are
minimal PE headers: the lookup reads no more of them."""

from __future__ import annotations

import struct
from pathlib import Path

import pytest

from zorbikdf import LibraryNotFoundError, _windows_lookup

I386, AMD64 = 0x014C, 0x8664
VARIABLE = "ZORBIKDF_LIBRARY"


def fake_dll(path: Path, machine: int) -> str:
    """A file that starts as a PE image of ``machine`` does."""
    path.parent.mkdir(parents=True, exist_ok=True)
    dos = bytearray(0x80)
    dos[:2] = b"MZ"
    struct.pack_into("<I", dos, 0x3C, len(dos))
    path.write_bytes(bytes(dos) + b"PE\0\0" + struct.pack("<H", machine) + bytes(18))
    return str(path)


@pytest.mark.parametrize("machine, bits", [(I386, 32), (AMD64, 64), (0x1234, None)])
def test_the_bitness_comes_from_the_pe_header(tmp_path, machine, bits):
    assert _windows_lookup.dll_bits(fake_dll(tmp_path / "x.dll", machine)) == bits


@pytest.mark.parametrize("content", [b"", b"MZ", b"\x7fELF" + bytes(100), b"MZ" + bytes(0x3A) + b"\xff\xff\x00\x00"])
def test_a_file_that_is_no_dll_has_no_bitness(tmp_path, content):
    path = tmp_path / "x.dll"
    path.write_bytes(content)
    assert _windows_lookup.dll_bits(str(path)) is None
    assert _windows_lookup.dll_bits(str(tmp_path / "absent.dll")) is None


# (files in the package: relative path -> machine), bitness, variable's file
# (or None), expected choice (relative to the package, "$var" for the
# variable's file, or the bare name), expected origin.
CASES = [
    ({"win64/zdf.dll": AMD64, "win32/zdf.dll": I386}, 64, None, "win64/zdf.dll", "beside the package"),
    ({"win64/zdf.dll": AMD64, "win32/zdf.dll": I386}, 32, None, "win32/zdf.dll", "beside the package"),
    ({"zdf.dll": AMD64}, 64, AMD64, "zdf.dll", "beside the package"),
    ({"zdf.dll": I386}, 64, AMD64, "$var", "the environment variable ZORBIKDF_LIBRARY"),
    ({}, 32, I386, "$var", "the environment variable ZORBIKDF_LIBRARY"),
    ({"win64/zdf.dll": AMD64}, 32, None, "zdf.dll@search", "the DLL search path"),
    ({}, 64, None, "zdf.dll@search", "the DLL search path"),
]


@pytest.mark.parametrize("files, bits, variable_machine, chosen, origin", CASES)
def test_the_dll_is_chosen_in_order(tmp_path, files, bits, variable_machine, chosen, origin):
    package = tmp_path / "zorbikdf"
    package.mkdir()
    for relative, machine in files.items():
        fake_dll(package / relative, machine)
    variable = fake_dll(tmp_path / "elsewhere" / "zdf.dll", variable_machine) if variable_machine else None
    name, found_by = _windows_lookup.choose("zdf.dll", str(package), bits, VARIABLE, variable)
    if chosen == "$var":
        assert name == variable
    elif chosen.endswith("@search"):
        assert name == "zdf.dll"
    else:
        assert Path(name) == package / chosen
    assert found_by.startswith(origin)


def test_the_search_path_origin_tells_what_was_passed_over(tmp_path):
    package = tmp_path / "zorbikdf"
    fake_dll(package / "zdf.dll", I386)
    name, origin = _windows_lookup.choose("zdf.dll", str(package), 64, VARIABLE, None)
    assert name == "zdf.dll"
    assert f"{package / 'zdf.dll'}: a 32-bit DLL, this Python is 64-bit" in origin
    assert f"{package / 'win64' / 'zdf.dll'}: not there" in origin


@pytest.mark.parametrize("variable_machine, reason", [(None, "not there"), (I386, "a 32-bit DLL, this Python is 64-bit")])
def test_an_unusable_file_the_variable_names_is_an_error_naming_every_place(tmp_path, variable_machine, reason):
    package = tmp_path / "zorbikdf"
    package.mkdir()
    variable = tmp_path / "till" / "zdf.dll"
    if variable_machine is not None:
        fake_dll(variable, variable_machine)
    with pytest.raises(LibraryNotFoundError) as raised:
        _windows_lookup.choose("zdf.dll", str(package), 64, VARIABLE, str(variable))
    message = str(raised.value)
    assert message.startswith("zdf.dll was not found; tried: ")
    assert f"{variable}: {reason}" in message
    assert f"{package / 'win64' / 'zdf.dll'}: not there" in message
    assert "search path" not in message


def test_the_journal_dll_is_looked_for_the_same_way(tmp_path):
    package = tmp_path / "zorbikdf"
    fake_dll(package / "win64" / "zdf_journal.dll", AMD64)
    name, origin = _windows_lookup.choose("zdf_journal.dll", str(package), 64, "ZORBIKDF_JOURNAL_LIBRARY", None)
    assert Path(name) == package / "win64" / "zdf_journal.dll"
    assert origin == "beside the package"

