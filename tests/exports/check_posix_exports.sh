#!/bin/sh
# The shared object defines exactly the expected functions and nothing else,
# under their plain names (the service functions too), each in the version
# node of the release that first had it (check_symbol_nodes.sh), and carries
# its soname.
#   check_posix_exports.sh LIB EXPECTED_LEGACY_LIST [HANDLE_HEADER]
# With HANDLE_HEADER, every function that header declares with ZDF_API is
# expected as well.
set -eu
lib=$1
expected=$2
header=${3:-}
want=$(grep -v '^#' "$expected" | awk 'NF { n = $2; sub(/^_/, "", n); sub(/@[0-9]+$/, "", n); print n }')
if [ -n "$header" ]; then
  handle=$(grep -oE '^ZDF_API [^(]*\bzdf_[a-z0-9_]+\(' "$header" | grep -oE 'zdf_[a-z0-9_]+\($' | tr -d '(')
  [ -n "$handle" ] || { echo "no ZDF_API functions found in $header"; exit 1; }
  want=$(printf '%s\n%s\n' "$want" "$handle")
fi
want=$(printf '%s\n' "$want" | sort)
# The version node itself is an absolute symbol (A); the functions are text.
symbols=$(nm -D --defined-only --with-symbol-versions "$lib" | awk '$2 != "A" { print $NF }')
have=$(printf '%s\n' "$symbols" | sed 's/@.*//' | sort)
if [ "$want" != "$have" ]; then
  echo "export mismatch"; echo "expected:"; echo "$want"; echo "found:"; echo "$have"
  exit 1
fi
# The Df functions came with 1.0; each zdf_ function with its release.
legacy_nodes=$(printf '%s\n' "$symbols" | grep '^Df' | grep -v '@@ZORBIKDF_1$' || true)
[ -z "$legacy_nodes" ] || { echo "Df functions not in version node ZORBIKDF_1:"; echo "$legacy_nodes"; exit 1; }
"$(dirname "$0")/check_symbol_nodes.sh" "$lib" "$(dirname "$0")/../../debian/libzorbikdf1.symbols" ZORBIKDF
soname=$(objdump -p "$lib" | awk '$1 == "SONAME" { print $2 }')
[ "$soname" = "libzorbikdf.so.1" ] || { echo "soname is '$soname'"; exit 1; }
echo "exports ok: $(echo "$have" | wc -l) functions, soname $soname"
