#!/bin/bash
# The Debian packages as a user installs them:
#   deb_test.sh BUILD SOURCE VERSION
# Builds libzorbikdf1, libzorbikdf-journal1 (where the journal is built),
# libzorbikdf-dev, zorbikdf-tools and python3-zorbikdf with cpack from BUILD,
# checks their contents and dependencies, installs them with dpkg, builds
# examples/receipt_demo.c and the consumer's journal program with pkg-config
# and the consumer project with find_package, runs them and a Python receipt
# against the installed dfsim, and removes the packages again.  It refuses to run when one of the packages, or any file
# they hold, is already on the machine: it could not leave that as it was.
build=$1 source=$2 version=$3
. "$(dirname "$0")/printer_session.sh"
shopt -s nullglob
packages=(libzorbikdf1 libzorbikdf-dev zorbikdf-tools python3-zorbikdf)
journal=0
if pk_has_target "$build" zorbikdf_journal; then
  journal=1
  packages+=(libzorbikdf-journal1)
fi
release=1
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir=/usr/lib/$multiarch
pydir=/usr/lib/python3/dist-packages

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  sudo -n true 2>/dev/null || { echo "skipped: installing packages needs root or sudo without a password"; exit 77; }
  SUDO="sudo -n"
fi
installed_here=0
pk_cleanup_extra() {
  [ "$installed_here" = 1 ] && $SUDO dpkg --purge "${packages[@]}" >/dev/null 2>&1
}

for package in "${packages[@]}"; do
  state=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)
  if [ -n "$state" ] && [ "$state" != not-installed ]; then
    echo "refusing: $package is on this machine ($state); remove it (dpkg --purge $package) and run again"
    exit 1
  fi
done

echo "== building the packages"
(cd "$build" && cpack -G DEB -B "$pk_work/debs") >"$pk_work/cpack.log" 2>&1 || { cat "$pk_work/cpack.log"; exit 1; }
declare -A deb files
for package in "${packages[@]}"; do
  package_arch=$arch
  [ "$package" = python3-zorbikdf ] && package_arch=all
  deb[$package]=$pk_work/debs/${package}_${version}-${release}_${package_arch}.deb
  [ -f "${deb[$package]}" ] || { ls "$pk_work/debs"; echo "FAILED: no ${deb[$package]##*/}"; exit 1; }
  # Files and links, without the leading "." and without directories.
  files[$package]=$(dpkg-deb --fsys-tarfile "${deb[$package]}" | tar -t | grep -v '/$' | sed 's|^\./|/|' | sort)
done

echo "== contents"
expect_file() {  # PACKAGE FILE
  grep -qx "$2" <<<"${files[$1]}" || pk_fail "$1 lacks $2"
}
expect_only() {  # PACKAGE REGEX: every file of the package matches
  local stray
  stray=$(grep -Ev "$2" <<<"${files[$1]}")
  [ -z "$stray" ] || pk_fail "$1 holds files that belong elsewhere: $stray"
}
expect_file libzorbikdf1 "$libdir/libzorbikdf.so.1"
expect_file libzorbikdf1 "$libdir/libzorbikdf.so.$version"
expect_only libzorbikdf1 "^($libdir/libzorbikdf\.so\.1(\..*)?|/usr/share/doc/libzorbikdf1/copyright)\$"
# The journal's header and manual page come with its library only.
journal_only() { [ "$journal" = 1 ] || { [ "$1" != zdf_journal.h ] && [ "$1" != zdf_journal.3 ]; }; }
for header in zdf_version.h $(cd "$source/include" && ls -- *.h *.hpp 2>/dev/null); do
  journal_only "$header" && expect_file libzorbikdf-dev "/usr/include/$header"
done
expect_file libzorbikdf-dev "$libdir/libzorbikdf.so"
expect_file libzorbikdf-dev "$libdir/pkgconfig/zorbikdf.pc"
for cmake_file in zorbikdfConfig.cmake zorbikdfConfigVersion.cmake zorbikdfTargets.cmake; do
  expect_file libzorbikdf-dev "$libdir/cmake/zorbikdf/$cmake_file"
done
for page in "$source"/man/*.3; do
  journal_only "${page##*/}" && expect_file libzorbikdf-dev "/usr/share/man/man3/${page##*/}"
done
expect_only libzorbikdf-dev "^(/usr/include/|$libdir/libzorbikdf(_journal)?\.so\$|$libdir/pkgconfig/|$libdir/cmake/zorbikdf/|/usr/share/man/man[35]/|/usr/share/doc/libzorbikdf-dev/)"
if [ "$journal" = 1 ]; then
  expect_file libzorbikdf-journal1 "$libdir/libzorbikdf_journal.so.1"
  expect_file libzorbikdf-journal1 "$libdir/libzorbikdf_journal.so.$version"
  expect_only libzorbikdf-journal1 "^($libdir/libzorbikdf_journal\.so\.1(\..*)?|/usr/share/doc/libzorbikdf-journal1/copyright)\$"
  expect_file libzorbikdf-dev "$libdir/libzorbikdf_journal.so"
  expect_file libzorbikdf-dev "$libdir/pkgconfig/zorbikdf-journal.pc"
else
  grep -q journal <<<"${files[libzorbikdf-dev]}" && pk_fail "libzorbikdf-dev holds journal files without the journal"
fi
expect_file zorbikdf-tools /usr/bin/dfsim
if pk_has_target "$build" dfcli; then
  expect_file zorbikdf-tools /usr/bin/dfcli
fi
for page in "$source"/man/*.1; do expect_file zorbikdf-tools "/usr/share/man/man1/${page##*/}"; done
expect_only zorbikdf-tools "^(/usr/bin/|/usr/share/man/man1/|/usr/share/doc/zorbikdf-tools/)"
for module in "$source"/bindings/python/src/zorbikdf/*.py "$source"/bindings/python/src/zorbikdf/py.typed; do
  expect_file python3-zorbikdf "$pydir/zorbikdf/${module##*/}"
done
expect_file python3-zorbikdf "$pydir/zorbikdf-$version.dist-info/METADATA"
expect_only python3-zorbikdf "^($pydir/zorbikdf/[a-z_]+\.py|$pydir/zorbikdf/py\.typed|$pydir/zorbikdf-$version\.dist-info/[A-Z]+|/usr/share/doc/python3-zorbikdf/copyright)\$"

echo "== dependencies"
depends() { dpkg-deb -f "${deb[$1]}" Depends; }
exact="libzorbikdf1 (= $version-$release)"
depends libzorbikdf1 | grep -q 'libc6' || pk_fail "libzorbikdf1 does not depend on libc6: $(depends libzorbikdf1)"
depends libzorbikdf-dev | grep -qF "$exact" || pk_fail "libzorbikdf-dev does not depend on $exact: $(depends libzorbikdf-dev)"
depends zorbikdf-tools | grep -qF "$exact" || pk_fail "zorbikdf-tools does not depend on $exact: $(depends zorbikdf-tools)"
depends zorbikdf-tools | grep -q 'libc6' || pk_fail "zorbikdf-tools does not depend on libc6: $(depends zorbikdf-tools)"
depends python3-zorbikdf | grep -qF "$exact" || pk_fail "python3-zorbikdf does not depend on $exact: $(depends python3-zorbikdf)"
depends python3-zorbikdf | grep -q 'python3 (>= 3' || pk_fail "python3-zorbikdf does not depend on python3: $(depends python3-zorbikdf)"
if [ "$journal" = 1 ]; then
  recommends=$(dpkg-deb -f "${deb[python3-zorbikdf]}" Recommends)
  [ "$recommends" = "libzorbikdf-journal1 (= $version-$release)" ] ||
    pk_fail "python3-zorbikdf recommends '$recommends', not the journal's package"
fi
shlibs=$(dpkg-deb -I "${deb[libzorbikdf1]}" shlibs 2>/dev/null)
[ "$shlibs" = "libzorbikdf 1 libzorbikdf1 (>= $version-$release)" ] || pk_fail "libzorbikdf1's shlibs file is '$shlibs'"
if [ "$journal" = 1 ]; then
  exact_journal="libzorbikdf-journal1 (= $version-$release)"
  depends libzorbikdf-journal1 | grep -qF "$exact" ||
    pk_fail "libzorbikdf-journal1 does not depend on $exact: $(depends libzorbikdf-journal1)"
  depends libzorbikdf-journal1 | grep -q 'libsqlite3-0' ||
    pk_fail "libzorbikdf-journal1 does not depend on libsqlite3-0: $(depends libzorbikdf-journal1)"
  depends libzorbikdf1 | grep -q sqlite && pk_fail "libzorbikdf1 depends on SQLite: $(depends libzorbikdf1)"
  depends libzorbikdf-dev | grep -qF "$exact_journal" ||
    pk_fail "libzorbikdf-dev does not depend on $exact_journal: $(depends libzorbikdf-dev)"
  # The tools need the journal exactly when dfcli links it.
  if pk_has_target "$build" dfcli && readelf -d "$build/bin/dfcli" | grep -q 'libzorbikdf_journal\.so'; then
    depends zorbikdf-tools | grep -qF "$exact_journal" ||
      pk_fail "zorbikdf-tools does not depend on $exact_journal: $(depends zorbikdf-tools)"
  fi
  shlibs=$(dpkg-deb -I "${deb[libzorbikdf-journal1]}" shlibs 2>/dev/null)
  [ "$shlibs" = "libzorbikdf_journal 1 libzorbikdf-journal1 (>= $version-$release)" ] ||
    pk_fail "libzorbikdf-journal1's shlibs file is '$shlibs'"
fi
for package in "${packages[@]}"; do echo "$package: Depends: $(depends "$package")"; done

for package in "${packages[@]}"; do
  while read -r file; do
    if [ -e "$file" ] || [ -L "$file" ]; then
      echo "refusing: $file is on this machine already, and removing the packages would delete it"
      exit 1
    fi
  done <<<"${files[$package]}"
done
[ "$pk_status" = 0 ] || exit 1

echo "== installing"
installed_here=1
$SUDO dpkg -i "${deb[@]}" >"$pk_work/dpkg.log" 2>&1 || { cat "$pk_work/dpkg.log"; pk_fail "dpkg -i"; exit 1; }
# Before any import could write them: the maintainer script compiled them.
[ -n "$(ls "$pydir/zorbikdf/__pycache__" 2>/dev/null)" ] || pk_fail "python3-zorbikdf was not byte-compiled on installation"
[ "$(command -v dfsim)" = /usr/bin/dfsim ] || pk_fail "dfsim is not /usr/bin/dfsim but '$(command -v dfsim)'"
[ "$(dfsim --version)" = "dfsim $version" ] || pk_fail "dfsim --version says '$(dfsim --version)'"
for program in $(grep '^/usr/bin/' <<<"${files[zorbikdf-tools]}"); do
  readelf -d "$program" | grep -qE 'R(UN)?PATH' && pk_fail "$program carries an rpath"
done
[ "$(man -w dfsim 2>/dev/null)" = /usr/share/man/man1/dfsim.1 ] || pk_fail "man finds no dfsim(1)"
[ "$(man -w 3 zorbikdf 2>/dev/null)" = /usr/share/man/man3/zorbikdf.3 ] || pk_fail "man finds no zorbikdf(3)"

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

if [ "$journal" = 1 ]; then
  echo "== the journal program with pkg-config"
  [ "$(pkg-config --modversion zorbikdf-journal)" = "$version" ] ||
    pk_fail "pkg-config gives the journal version '$(pkg-config --modversion zorbikdf-journal)'"
  # shellcheck disable=SC2046
  cc -Wall -Wextra -o "$pk_work/till_once" "$(dirname "$0")/consumer/till_once.c" \
    $(pkg-config --cflags --libs zorbikdf-journal) || pk_fail "till_once does not build with pkg-config"
  resolved=$(ldd "$pk_work/till_once" | awk '$1 == "libzorbikdf_journal.so.1" { print $3 }')
  [ -n "$resolved" ] && [ "$(readlink -f "$resolved")" = "$(readlink -f "$libdir/libzorbikdf_journal.so.$version")" ] ||
    pk_fail "till_once finds libzorbikdf_journal.so.1 at '$resolved', not the packaged one"
  pk_start_dfsim dfsim --pty --ini 1 --ini-out "$pk_work/ZORBIKDF.INI"
  for expected in printed "already printed"; do
    said=$(cd "$pk_work" && ./till_once 1 "$pk_work/receipts.db" order-17) || pk_fail "till_once ended with status $?"
    [ "$said" = "$expected" ] || pk_fail "till_once said '$said', not '$expected'"
  done
  if command -v dfcli >/dev/null; then
    dfcli journal list --state printed --journal "$pk_work/receipts.db" | grep -q ' order-17$' ||
      pk_fail "the packaged dfcli does not list order-17 as printed"
  fi
  pk_sold "9,90"
  [ "$(grep -cE '^SUMA PLN +9,90$' "$pk_work/paper.txt")" = 1 ] || pk_fail "asked twice, the receipt was printed twice"
fi

echo "== the consumer project with find_package"
consumer=$pk_work/consumer
cmake -S "$(dirname "$0")/consumer" -B "$consumer" -DZDF_CONSUME=find_package >"$pk_work/configure.log" 2>&1 &&
  cmake --build "$consumer" >"$pk_work/build.log" 2>&1 || { cat "$pk_work"/*.log; pk_fail "the consumer does not build"; }
grep -qx "zorbikdf_DIR:PATH=$libdir/cmake/zorbikdf" "$consumer/CMakeCache.txt" ||
  pk_fail "find_package took $(grep zorbikdf_DIR "$consumer/CMakeCache.txt")"
pk_start_dfsim dfsim --tcp 0 --ini 2 --ini-out "$pk_work/ZORBIKDF.INI"
(cd "$pk_work" && "$consumer/till" 2) || pk_fail "till ended with status $?"
if [ "$journal" = 1 ]; then
  # zorbikdf::zorbikdf_journal: the same order again is already on the paper.
  [ -x "$consumer/till_once" ] || pk_fail "find_package gave no zorbikdf::zorbikdf_journal"
  said=$(cd "$pk_work" && "$consumer/till_once" 2 "$pk_work/receipts.db" order-17)
  [ "$said" = "already printed" ] || pk_fail "the consumer's till_once said '$said'"
fi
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

echo "== removing"
$SUDO dpkg --purge "${packages[@]}" >"$pk_work/purge.log" 2>&1 || { cat "$pk_work/purge.log"; pk_fail "dpkg --purge"; }
installed_here=0
for package in "${packages[@]}"; do
  state=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)
  [ -z "$state" ] || [ "$state" = not-installed ] || pk_fail "$package is still $state"
  while read -r file; do
    [ -e "$file" ] || [ -L "$file" ] && pk_fail "$file is left behind"
  done <<<"${files[$package]}"
done
[ -e "$pydir/zorbikdf" ] && pk_fail "$pydir/zorbikdf is left behind: $(ls -A "$pydir/zorbikdf")"
[ "$pk_status" = 0 ] && echo "packages built, installed, used and removed: ok"
exit $pk_status
