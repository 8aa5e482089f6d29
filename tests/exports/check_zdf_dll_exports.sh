#!/bin/sh
# zdf.dll exports exactly the functions include/zdf.h declares with ZDF_API,
# under their plain (cdecl) names, and depends on system DLLs only.
#   check_zdf_dll_exports.sh DLL HEADER
set -eu
dll=$1
header=$2
want=$(grep -oE '^ZDF_API [^(]*\bzdf_[a-z0-9_]+\(' "$header" | grep -oE 'zdf_[a-z0-9_]+\($' | tr -d '(' | sort)
[ -n "$want" ] || { echo "no ZDF_API functions found in $header"; exit 1; }
dump=$(i686-w64-mingw32-objdump -p "$dll")
have=$(printf '%s\n' "$dump" | awk '
  /^\[Ordinal\/Name Pointer\] Table/ { names = 1; next }
  names && /^\t\[/ { print $NF; next }
  names && /^$/ { names = 0 }' | sort)
if [ "$want" != "$have" ]; then
  echo "export table mismatch"; echo "expected:"; echo "$want"; echo "found:"; echo "$have"
  exit 1
fi
deps=$(printf '%s\n' "$dump" | awk '/DLL Name:/ { print tolower($3) }' | sort -u)
for dep in $deps; do
  case "$dep" in
    kernel32.dll|msvcrt.dll|ws2_32.dll|user32.dll|advapi32.dll) ;;
    *) echo "unexpected dependency: $dep"; exit 1 ;;
  esac
done
echo "zdf.dll exports ok: $(printf '%s\n' "$have" | wc -l) functions; depends on: $deps"
