#!/bin/bash
# lintian on every package that deb_build_test.sh built, debug symbol
# packages included, with every package that debian/control declares among
# them: not one error or warning.
#   deb_lintian_test.sh BUILD SOURCE VERSION
build=$1 source=$2 version=$3
. "$(dirname "$0")/deb_packages.sh"
shopt -s nullglob
out=$build/debian
status=0
for package in $(deb_binary_packages "$source"); do
  deb_file "$out" "$package" "$version" >/dev/null || { echo "FAILED: $package was not built"; status=1; }
done
debs=("$out"/*_"$version"-*.deb)
[ ${#debs[@]} -gt 0 ] || { echo "FAILED: no package in $out"; exit 1; }
# Tags of every severity are printed; errors and warnings fail.
lintian --fail-on error,warning --display-info "${debs[@]}" >"$out/lintian.log" 2>&1 || status=1
grep -E '^[EWIP]: ' "$out/lintian.log"
[ "$status" = 0 ] || { grep -vE '^[EWIPNO]: |^N:|root privileges' "$out/lintian.log"; echo "FAILED: lintian"; exit 1; }
echo "lintian on ${#debs[@]} packages: no error, no warning"
