#!/bin/sh
# The shared object defines exactly the expected functions and nothing else,
# under their plain names (the service functions too), and carries its soname.
set -eu
lib=$1
expected=$2
want=$(grep -v '^#' "$expected" | awk 'NF { n = $2; sub(/^_/, "", n); sub(/@[0-9]+$/, "", n); print n }' | sort)
have=$(nm -D --defined-only "$lib" | awk '{ print $NF }' | sort)
if [ "$want" != "$have" ]; then
  echo "export mismatch"; echo "expected:"; echo "$want"; echo "found:"; echo "$have"
  exit 1
fi
soname=$(objdump -p "$lib" | awk '$1 == "SONAME" { print $2 }')
[ "$soname" = "libzorbikdf.so.1" ] || { echo "soname is '$soname'"; exit 1; }
echo "exports ok: $(echo "$have" | wc -l) functions, soname $soname"
