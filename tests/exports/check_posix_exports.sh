#!/bin/sh
# The shared object defines exactly the expected functions and nothing else,
# under their plain names (the service functions too), each in the version
# node of its ABI, and carries its soname.
set -eu
lib=$1
expected=$2
want=$(grep -v '^#' "$expected" | awk 'NF { n = $2; sub(/^_/, "", n); sub(/@[0-9]+$/, "", n); print n }' | sort)
# The version node itself is an absolute symbol (A); the functions are text.
symbols=$(nm -D --defined-only --with-symbol-versions "$lib" | awk '$2 != "A" { print $NF }')
have=$(printf '%s\n' "$symbols" | sed 's/@.*//' | sort)
if [ "$want" != "$have" ]; then
  echo "export mismatch"; echo "expected:"; echo "$want"; echo "found:"; echo "$have"
  exit 1
fi
unversioned=$(printf '%s\n' "$symbols" | grep -v '@@ZORBIKDF_1$' || true)
[ -z "$unversioned" ] || { echo "not in version node ZORBIKDF_1:"; echo "$unversioned"; exit 1; }
soname=$(objdump -p "$lib" | awk '$1 == "SONAME" { print $2 }')
[ "$soname" = "libzorbikdf.so.1" ] || { echo "soname is '$soname'"; exit 1; }
echo "exports ok: $(echo "$have" | wc -l) functions in ZORBIKDF_1, soname $soname"
