#!/bin/sh
# The DLL exports exactly the expected names at their ordinals, nothing else,
# and depends on system DLLs only.
set -eu
dll=$1
expected=$2
want=$(grep -v '^#' "$expected" | awk 'NF { print $1, $2 }' | sort -n)
dump=$(i686-w64-mingw32-objdump -p "$dll")
have=$(printf '%s\n' "$dump" | awk '
  /^\[Ordinal\/Name Pointer\] Table/ { names = 1; next }
  names && /^\t\[/ { gsub(/[\[\]]/, " "); print $1, $2; next }
  names && /^$/ { names = 0 }' | sort -n)
# objdump prints the ordinal without the base: add it back.
base=$(printf '%s\n' "$dump" | awk '/Ordinal Base/ { print $NF }')
have=$(printf '%s\n' "$have" | awk -v base="$base" 'NF { print $1 + base, $2 }' | sort -n)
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
echo "export table ok: $(printf '%s\n' "$have" | wc -l) exports, base $base; depends on: $deps"
