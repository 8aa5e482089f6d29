#!/bin/sh
# Every function a shared object exports sits in the version node of the
# release that first had it, as the library's Debian symbols file lists it:
#   check_symbol_nodes.sh LIB SYMBOLS_FILE NODE_PREFIX
# A symbols line " NAME@NODE VERSION" gives the release; the first release of
# the soname owns the node PREFIX_ABI (ZORBIKDF_1), each later release that
# adds functions the node PREFIX_ABI.MINOR (ZORBIKDF_1.1), so that a program
# linked against a newer library asks for the release it needs.
set -eu
lib=$1 symbols=$2 prefix=$3
abi=$(awk 'NR == 1 { n = $1; sub(/.*\.so\./, "", n); print n }' "$symbols")
listed=$(awk '/^ / { print $1, $2 }' "$symbols" | sed 's/@/ /')   # NAME NODE VERSION
first=$(printf '%s\n' "$listed" | awk '{ print $3 }' | sort -V | head -1)
status=0
node_of_release() {
  if [ "$1" = "$first" ]; then echo "${prefix}_$abi"; else echo "${prefix}_$abi.$(echo "$1" | cut -d. -f2)"; fi
}
for line in $(printf '%s\n' "$listed" | tr ' ' ,); do
  name=${line%%,*} rest=${line#*,}
  node=${rest%%,*} release=${rest#*,}
  want=$(node_of_release "$release")
  [ "$node" = "$want" ] || { echo "$symbols: $name of $release is in $node, not $want"; status=1; }
done
# Exported: NAME@@NODE for the functions, NODE@@NODE for the nodes themselves.
exported=$(nm -D --defined-only --with-symbol-versions "$lib" |
  awk '{ n = split($NF, part, /@+/); print part[1], (n > 1 ? part[n] : part[1]) }' | sort)
expected=$(printf '%s\n' "$listed" | awk '{ print $1, $2 }' | sort)
missing=$(printf '%s\n' "$exported" | grep -vxF "$expected" || true)
if [ -n "$missing" ]; then
  echo "exported but not in $symbols (add each as ' NAME@NODE RELEASE'; see docs/building.md, Releases):"
  printf '%s\n' "$missing"
  status=1
fi
gone=$(printf '%s\n' "$expected" | grep -vxF "$exported" || true)
[ -z "$gone" ] || { echo "in $symbols but not exported (a release's function never goes):"; printf '%s\n' "$gone"; status=1; }
[ "$status" = 0 ] && echo "symbol nodes ok: $(printf '%s\n' "$listed" | awk '{ print $2 }' | sort -u | tr '\n' ' ')"
exit $status
