#!/bin/sh
# The DLL exports exactly the expected names at their ordinals, nothing else,
# and depends on system DLLs only.
set -eu
dll=$1
expected=$2
. "$(dirname "$0")/win32_export_table.sh"
want=$(grep -v '^#' "$expected" | awk 'NF { print $1, $2 }' | sort -n)
have=$(dll_exports "$dll")
if [ "$want" != "$have" ]; then
  echo "export table mismatch"; echo "expected:"; echo "$want"; echo "found:"; echo "$have"
  exit 1
fi
deps=$(dll_system_dependencies "$dll")
base=$(x86_64-w64-mingw32-objdump -p "$dll" | awk '/Ordinal Base/ { print $NF }')
echo "export table ok: $(printf '%s\n' "$have" | wc -l) exports, base $base; depends on: $deps"
