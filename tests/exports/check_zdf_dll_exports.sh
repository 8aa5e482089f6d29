#!/bin/sh
# zdf.dll exports exactly the functions include/zdf.h declares with ZDF_API,
# under their plain (cdecl) names, and depends on system DLLs only.
#   check_zdf_dll_exports.sh DLL HEADER [OWN-DLL...]
# (OWN-DLL: the project's DLLs it may depend on, zdf.dll for the journal's)
set -eu
dll=$1
header=$2
shift 2
. "$(dirname "$0")/win32_export_table.sh"
want=$(grep -oE '^ZDF_API [^(]*\bzdf_[a-z0-9_]+\(' "$header" | grep -oE 'zdf_[a-z0-9_]+\($' | tr -d '(' | sort)
[ -n "$want" ] || { echo "no ZDF_API functions found in $header"; exit 1; }
have=$(dll_exports "$dll" | awk '{ print $2 }' | sort)
if [ "$want" != "$have" ]; then
  echo "export table mismatch"; echo "expected:"; echo "$want"; echo "found:"; echo "$have"
  exit 1
fi
deps=$(dll_system_dependencies "$dll" "$@")
echo "${dll##*/} exports ok: $(printf '%s\n' "$have" | wc -l) functions; depends on: $deps"
