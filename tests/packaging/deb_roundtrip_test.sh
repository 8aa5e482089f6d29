#!/bin/bash
# The Debian packages as a user installs them, in a throw-away copy of this
# machine (throwaway_root.sh), so that packages already installed here, such
# as the project's own, neither stop the test nor change:
#   deb_roundtrip_test.sh BUILD SOURCE VERSION
# Inside, it first purges whatever packages of this source the machine has, installs those of BUILD/debian (deb_build_test.sh) with dpkg, builds
# examples/receipt_demo.c and the consumer's journal program with pkg-config
# and the consumer project with find_package, runs them and a Python receipt
# against the installed dfsim, prints a receipt through the installed print
# service (deb_service.sh), purges the packages and finds nothing left but
# the service's journal and user.
build=$1 source=$2 version=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/deb_packages.sh"
if [ "${ZDF_IN_THROWAWAY_ROOT:-}" != 1 ]; then
  states() { for p in $(deb_binary_packages "$source"); do dpkg-query -W -f='${Package} ${db:Status-Status} ${Version}\n' "$p" 2>/dev/null || echo "$p absent"; done; }
  before=$(states)
  status=0
  ZDF_IN_THROWAWAY_ROOT=1 "$here/throwaway_root.sh" /bin/bash "$here/deb_roundtrip_test.sh" "$@" || status=$?
  after=$(states)
  [ "$before" = "$after" ] || { echo "FAILED: the machine's packages changed:"; diff <(echo "$before") <(echo "$after"); exit 1; }
  exit $status
fi

. "$here/printer_session.sh"
. "$here/deb_service.sh"
packages=($(deb_binary_packages "$source"))
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir=/usr/lib/$multiarch
pydir=/usr/lib/python3/dist-packages
debs=()
for package in "${packages[@]}"; do debs+=("$(deb_file "$build/debian" "$package" "$version")") || exit 1; done
declare -A files
for deb in "${debs[@]}"; do
  package=$(dpkg-deb -f "$deb" Package)
  files[$package]=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./|/|' | sort)
done

echo "== a machine without the packages"
# Every package of this source, debug symbols too; a program of the
# machine's own that depends on them may be left wanting here, in a root that
# is thrown away.
present=($(dpkg-query -W -f='${db:Status-Status} ${source:Package} ${binary:Package}\n' 2>/dev/null |
  awk '$1 != "not-installed" && $2 == "zorbikdf" { print $3 }'))
if [ ${#present[@]} -gt 0 ]; then
  echo "purging what this machine has (in the throw-away root only): ${present[*]}"
  dpkg --purge --force-depends "${present[@]}" >"$pk_work/purge-first.log" 2>&1 ||
    { cat "$pk_work/purge-first.log"; exit 1; }
fi
for package in "${packages[@]}"; do
  while read -r file; do
    [ -e "$file" ] || [ -L "$file" ] && { echo "FAILED: $file is here without its package"; exit 1; }
  done <<<"${files[$package]}"
done

echo "== installing"
dpkg -i "${debs[@]}" >"$pk_work/dpkg.log" 2>&1 || { cat "$pk_work/dpkg.log"; pk_fail "dpkg -i"; exit 1; }
# Before any import could write them: the maintainer script compiled them.
[ -n "$(ls "$pydir/zorbikdf/__pycache__" 2>/dev/null)" ] || pk_fail "python3-zorbikdf was not byte-compiled on installation"
# The ldconfig trigger ran: the dynamic linker's cache knows both libraries.
for library in libzorbikdf.so.1 libzorbikdf_journal.so.1; do
  ldconfig -p | grep -q "^[[:space:]]*$library " || pk_fail "the linker's cache has no $library"
done
[ "$(command -v dfsim)" = /usr/bin/dfsim ] || pk_fail "dfsim is not /usr/bin/dfsim but '$(command -v dfsim)'"
[ "$(dfsim --version)" = "dfsim $version" ] || pk_fail "dfsim --version says '$(dfsim --version)'"
for program in $(grep '^/usr/bin/' <<<"${files[zorbikdf-tools]}"); do
  readelf -d "$program" | grep -qE 'R(UN)?PATH' && pk_fail "$program carries an rpath"
done
[ "$(man -w dfsim 2>/dev/null)" = /usr/share/man/man1/dfsim.1.gz ] || pk_fail "man finds no dfsim(1)"
[ "$(man -w 3 zorbikdf 2>/dev/null)" = /usr/share/man/man3/zorbikdf.3.gz ] || pk_fail "man finds no zorbikdf(3)"

svc_check_installed

echo "== examples/receipt_demo.c with pkg-config"
[ "$(pkg-config --modversion zorbikdf)" = "$version" ] || pk_fail "pkg-config gives version '$(pkg-config --modversion zorbikdf)'"
# shellcheck disable=SC2046
cc -Wall -Wextra -o "$pk_work/receipt_demo" "$source/examples/receipt_demo.c" $(pkg-config --cflags --libs zorbikdf) ||
  pk_fail "receipt_demo does not build with pkg-config"
resolved=$(ldd "$pk_work/receipt_demo" | awk '$1 == "libzorbikdf.so.1" { print $3 }')
[ -n "$resolved" ] && [ "$(readlink -f "$resolved")" = "$(readlink -f "$libdir/libzorbikdf.so.$version")" ] ||
  pk_fail "receipt_demo finds libzorbikdf.so.1 at '$resolved', not the packaged one"
pk_start_dfsim dfsim --pty --ini 1 --ini-out "$pk_work/ZORBIKDF.INI"
(cd "$pk_work" && ./receipt_demo 1) || pk_fail "receipt_demo ended with status $?"
pk_sold "20,86"

echo "== the journal program with pkg-config"
[ "$(pkg-config --modversion zorbikdf-journal)" = "$version" ] ||
  pk_fail "pkg-config gives the journal version '$(pkg-config --modversion zorbikdf-journal)'"
# shellcheck disable=SC2046
cc -Wall -Wextra -o "$pk_work/till_once" "$here/consumer/till_once.c" \
  $(pkg-config --cflags --libs zorbikdf-journal) || pk_fail "till_once does not build with pkg-config"
resolved=$(ldd "$pk_work/till_once" | awk '$1 == "libzorbikdf_journal.so.1" { print $3 }')
[ -n "$resolved" ] && [ "$(readlink -f "$resolved")" = "$(readlink -f "$libdir/libzorbikdf_journal.so.$version")" ] ||
  pk_fail "till_once finds libzorbikdf_journal.so.1 at '$resolved', not the packaged one"
pk_start_dfsim dfsim --pty --ini 1 --ini-out "$pk_work/ZORBIKDF.INI"
for expected in printed "already printed"; do
  said=$(cd "$pk_work" && ./till_once 1 "$pk_work/receipts.db" order-17) || pk_fail "till_once ended with status $?"
  [ "$said" = "$expected" ] || pk_fail "till_once said '$said', not '$expected'"
done
dfcli journal list --state printed --journal "$pk_work/receipts.db" | grep -q ' order-17$' ||
  pk_fail "the packaged dfcli does not list order-17 as printed"
pk_sold "9,90"
[ "$(grep -cE '^SUMA PLN +9,90$' "$pk_work/paper.txt")" = 1 ] || pk_fail "asked twice, the receipt was printed twice"

echo "== the consumer project with find_package"
consumer=$pk_work/consumer
cmake -S "$here/consumer" -B "$consumer" -DZDF_CONSUME=find_package >"$pk_work/configure.log" 2>&1 &&
  cmake --build "$consumer" >"$pk_work/build.log" 2>&1 || { cat "$pk_work"/*.log; pk_fail "the consumer does not build"; }
grep -qx "zorbikdf_DIR:PATH=$libdir/cmake/zorbikdf" "$consumer/CMakeCache.txt" ||
  pk_fail "find_package took $(grep zorbikdf_DIR "$consumer/CMakeCache.txt")"
pk_start_dfsim dfsim --tcp 0 --ini 2 --ini-out "$pk_work/ZORBIKDF.INI"
(cd "$pk_work" && "$consumer/till" 2) || pk_fail "till ended with status $?"
# zorbikdf::zorbikdf_journal: the same order again is already on the paper.
[ -x "$consumer/till_once" ] || pk_fail "find_package gave no zorbikdf::zorbikdf_journal"
said=$(cd "$pk_work" && "$consumer/till_once" 2 "$pk_work/receipts.db" order-17)
[ "$said" = "already printed" ] || pk_fail "the consumer's till_once said '$said'"
pk_sold "9,90"

echo "== a receipt from Python"
# Debian's python3 finds the package in its own directory and the library
# through the dynamic linker's cache, with nothing set.
pk_start_dfsim dfsim --pty --ini 3 --ini-out "$pk_work/ZORBIKDF.INI"
python_receipt='
from decimal import Decimal
import zorbikdf
with zorbikdf.Printer.from_ini(3) as printer:
    printer.print_receipt(zorbikdf.Receipt(items=[zorbikdf.Item("CHLEB", "2", "A", Decimal("3.50"))],
                                           payment=Decimal("10.00"), cashier="KASA1"))
print(zorbikdf.__file__)
print(next(line.split()[-1] for line in open("/proc/self/maps") if "libzorbikdf" in line))
'
if where=$(cd "$pk_work" && env -u ZORBIKDF_LIBRARY -u PYTHONPATH /usr/bin/python3 -c "$python_receipt"); then
  [ "$(sed -n 1p <<<"$where")" = "$pydir/zorbikdf/__init__.py" ] || pk_fail "python3 imported $(sed -n 1p <<<"$where")"
  [ "$(readlink -f "$(sed -n 2p <<<"$where")")" = "$(readlink -f "$libdir/libzorbikdf.so.$version")" ] ||
    pk_fail "the Python package loaded $(sed -n 2p <<<"$where"), not the packaged library"
else
  pk_fail "the Python receipt ended with status $?"
fi
pk_sold "7,00"

svc_print_once

echo "== removing"
dpkg --purge "${packages[@]}" >"$pk_work/purge.log" 2>&1 || { cat "$pk_work/purge.log"; pk_fail "dpkg --purge"; }
for package in "${packages[@]}"; do
  state=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)
  [ -z "$state" ] || [ "$state" = not-installed ] || pk_fail "$package is still $state"
  while read -r file; do
    [ -e "$file" ] || [ -L "$file" ] && pk_fail "$file is left behind"
  done <<<"${files[$package]}"
done
[ -e "$pydir/zorbikdf" ] && pk_fail "$pydir/zorbikdf is left behind: $(ls -A "$pydir/zorbikdf")"
for library in libzorbikdf.so.1 libzorbikdf_journal.so.1; do
  ldconfig -p | grep -q "^[[:space:]]*$library " && pk_fail "the linker's cache still has $library"
done
svc_check_purged
[ "$pk_status" = 0 ] && echo "packages installed, used and removed in a throw-away root: ok"
exit $pk_status
