#!/bin/sh
# The receipt journal's shared object defines exactly the functions its
# header declares with ZDF_API, each in the version node of the release that
# first had it (check_symbol_nodes.sh), carries its soname, and reaches the
# printer and SQLite through their libraries.
#   check_journal_exports.sh LIB HEADER
set -eu
lib=$1
header=$2
want=$(grep -oE '^ZDF_API [^(]*\b(zdf_[a-z0-9_]+)\(' "$header" | grep -oE 'zdf_[a-z0-9_]+\($' | tr -d '(' | sort)
[ -n "$want" ] || { echo "no ZDF_API functions found in $header"; exit 1; }
# The version node itself is an absolute symbol (A); the functions are text.
symbols=$(nm -D --defined-only --with-symbol-versions "$lib" | awk '$2 != "A" { print $NF }')
have=$(printf '%s\n' "$symbols" | sed 's/@.*//' | sort)
if [ "$want" != "$have" ]; then
  echo "export mismatch"; echo "expected:"; echo "$want"; echo "found:"; echo "$have"
  exit 1
fi
"$(dirname "$0")/check_symbol_nodes.sh" "$lib" "$(dirname "$0")/../../debian/libzorbikdf-journal1.symbols" ZORBIKDF_JOURNAL
soname=$(objdump -p "$lib" | awk '$1 == "SONAME" { print $2 }')
[ "$soname" = "libzorbikdf_journal.so.1" ] || { echo "soname is '$soname'"; exit 1; }
needed=$(objdump -p "$lib" | awk '$1 == "NEEDED" { print $2 }')
for library in libzorbikdf.so.1 libsqlite3.so.0; do
  printf '%s\n' "$needed" | grep -qx "$library" || { echo "does not link $library; it needs:"; echo "$needed"; exit 1; }
done
echo "exports ok: $(echo "$have" | wc -l) functions, soname $soname"
