#!/bin/sh
# A shipped Windows binary as released: no debug sections of its own, its
# debug information in FILE.debug beside it (which the binary names in its
# .gnu_debuglink), and imports from system DLLs only, but for the receipt
# journal's, which is built on zdf.dll, and dfcli.exe's and zdfd.exe's, on
# both.
#   check_release_binary.sh FILE...
set -eu
. "$(dirname "$0")/win32_export_table.sh"
status=0
for file in "$@"; do
  sections=$(x86_64-w64-mingw32-objdump -h "$file" | awk '$2 ~ /^\./ { print $2 }')
  if printf '%s\n' "$sections" | grep -q '^\.debug_'; then
    echo "FAILED: $file carries debug sections"; status=1
  fi
  printf '%s\n' "$sections" | grep -qx '.gnu_debuglink' || { echo "FAILED: $file has no .gnu_debuglink"; status=1; }
  if ! x86_64-w64-mingw32-objdump -h "$file.debug" 2>/dev/null | grep -q ' \.debug_info '; then
    echo "FAILED: $file.debug holds no debug information"; status=1
  fi
  own=""
  case ${file##*/} in
    zdf_journal.dll) own=zdf.dll ;;
    dfcli.exe | zdfd.exe) own="zdf.dll zdf_journal.dll" ;;
  esac
  deps=$(dll_system_dependencies "$file" $own) || { status=1; continue; }
  echo "${file##*/}: stripped, debug information in ${file##*/}.debug; depends on: $deps"
done
exit $status
