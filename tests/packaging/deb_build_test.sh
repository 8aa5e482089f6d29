#!/bin/bash
# The Debian packages built the Debian way from the release tarball:
#   deb_build_test.sh BUILD SOURCE VERSION
# Unpacks zorbikdf-VERSION.tar.gz of BUILD (dist_test.sh), builds it with
# dpkg-buildpackage -b into BUILD/debian/ (where the lintian and round-trip
# tests take the packages from), and checks what each package holds, what it
# depends on, the libraries' symbols files and the hardening of every binary.
build=$1 source=$2 version=$3
. "$(dirname "$0")/printer_session.sh"
. "$(dirname "$0")/deb_packages.sh"
shopt -s nullglob
out=$build/debian
rm -rf "$out"
mkdir -p "$out"
tar -C "$out" -xzf "$build/zorbikdf-$version.tar.gz" || exit 1
changelog_version=$(cd "$out/zorbikdf-$version" && dpkg-parsechangelog -S Version)
[ "${changelog_version%-*}" = "$version" ] || { echo "FAILED: debian/changelog is at $changelog_version, the project at $version"; exit 1; }
echo "== dpkg-buildpackage -b (log: $out/build.log)"
(cd "$out/zorbikdf-$version" && DEB_BUILD_OPTIONS="parallel=${ZDF_JOBS:-2}" dpkg-buildpackage -b -us -uc) \
  >"$out/build.log" 2>&1 || { tail -40 "$out/build.log"; echo "FAILED: dpkg-buildpackage"; exit 1; }

multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir=/usr/lib/$multiarch
pydir=/usr/lib/python3/dist-packages
declare -A deb files
for package in $(deb_binary_packages "$source"); do
  deb[$package]=$(deb_file "$out" "$package" "$version") || { ls "$out"; echo "FAILED: no package $package"; exit 1; }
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
for package in "${!deb[@]}"; do
  for doc in copyright changelog.Debian.gz changelog.gz; do expect_file "$package" "/usr/share/doc/$package/$doc"; done
done
docs='(/usr/share/doc/[a-z0-9-]+/(copyright|changelog(\.Debian)?\.gz)|/usr/share/lintian/overrides/[a-z0-9-]+)'
expect_file libzorbikdf1 "$libdir/libzorbikdf.so.1"
expect_file libzorbikdf1 "$libdir/libzorbikdf.so.$version"
expect_only libzorbikdf1 "^($libdir/libzorbikdf\.so\.1(\..*)?|$docs)\$"
expect_file libzorbikdf-journal1 "$libdir/libzorbikdf_journal.so.1"
expect_file libzorbikdf-journal1 "$libdir/libzorbikdf_journal.so.$version"
expect_only libzorbikdf-journal1 "^($libdir/libzorbikdf_journal\.so\.1(\..*)?|$docs)\$"
for header in zdf_version.h $(cd "$source/include" && ls -- *.h *.hpp); do
  expect_file libzorbikdf-dev "/usr/include/$header"
done
for link in libzorbikdf.so libzorbikdf_journal.so pkgconfig/zorbikdf.pc pkgconfig/zorbikdf-journal.pc \
            cmake/zorbikdf/zorbikdfConfig.cmake cmake/zorbikdf/zorbikdfConfigVersion.cmake \
            cmake/zorbikdf/zorbikdfTargets.cmake; do
  expect_file libzorbikdf-dev "$libdir/$link"
done
# Manual pages compressed, as Debian keeps them.
for page in "$source"/man/*.[35]; do
  # The print service's pages go with the service.
  case ${page##*/} in zdfd*) continue ;; esac
  expect_file libzorbikdf-dev "/usr/share/man/man${page##*.}/${page##*/}.gz"
done
# A page under each function's own name, as man finds it.
for function in $(grep -ohE '^ZDF_API [^(]*\bzdf_[a-z0-9_]+\(' "$source/include/zdf.h" "$source/include/zdf_journal.h" |
                  grep -oE 'zdf_[a-z0-9_]+'); do
  expect_file libzorbikdf-dev "/usr/share/man/man3/$function.3.gz"
done
for page in "$source"/man/*.1; do expect_file zorbikdf-tools "/usr/share/man/man1/${page##*/}.gz"; done
expect_only libzorbikdf-dev "^(/usr/include/|$libdir/libzorbikdf(_journal)?\.so\$|$libdir/pkgconfig/|$libdir/cmake/zorbikdf/|/usr/share/man/man[35]/.*\.gz\$|$docs\$)"
expect_file zorbikdf-tools /usr/bin/dfsim
expect_file zorbikdf-tools /usr/bin/dfcli
expect_only zorbikdf-tools "^(/usr/bin/|/usr/share/man/man1/.*\.gz\$|$docs\$)"
for file in /usr/sbin/zdfd /usr/share/man/man8/zdfd.8.gz /usr/share/man/man5/zdfd.toml.5.gz \
            /lib/systemd/system/zdfd.service /usr/lib/sysusers.d/zdfd.conf /usr/lib/tmpfiles.d/zdfd.conf \
            /etc/zorbikdf/zdfd.toml /usr/share/doc/zorbikdf-service/examples/zdfd.toml; do
  expect_file zorbikdf-service "$file"
done
expect_only zorbikdf-service "^(/usr/sbin/zdfd|/usr/share/man/man[58]/zdfd[.a-z0-9]*\.gz|/lib/systemd/system/zdfd\.service|/usr/lib/(sysusers|tmpfiles)\.d/zdfd\.conf|/etc/zorbikdf/zdfd\.toml|/usr/share/doc/zorbikdf-service/examples/zdfd\.toml|$docs)\$"
for module in "$source"/bindings/python/src/zorbikdf/*.py "$source"/bindings/python/src/zorbikdf/py.typed; do
  expect_file python3-zorbikdf "$pydir/zorbikdf/${module##*/}"
done
expect_file python3-zorbikdf "$pydir/zorbikdf-$version.dist-info/METADATA"
expect_only python3-zorbikdf "^($pydir/zorbikdf/[a-z_]+\.py|$pydir/zorbikdf/py\.typed|$pydir/zorbikdf-$version\.dist-info/[A-Z]+|$docs)\$"

echo "== dependencies"
field() { dpkg-deb -f "${deb[$1]}" "$2"; }
expect_depends() {  # PACKAGE FIELD TEXT
  grep -qF "$3" <<<"$(field "$1" "$2")" || pk_fail "$1's $2 lacks '$3': $(field "$1" "$2")"
}
expect_depends libzorbikdf1 Depends libc6
expect_depends libzorbikdf-journal1 Depends "libzorbikdf1 (>= $version)"
expect_depends libzorbikdf-journal1 Depends libsqlite3-0
grep -q sqlite <<<"$(field libzorbikdf1 Depends)" && pk_fail "libzorbikdf1 depends on SQLite: $(field libzorbikdf1 Depends)"
expect_depends libzorbikdf-dev Depends "libzorbikdf1 (= $changelog_version)"
expect_depends libzorbikdf-dev Depends "libzorbikdf-journal1 (= $changelog_version)"
expect_depends zorbikdf-tools Depends "libzorbikdf1 (>= $version)"
expect_depends zorbikdf-tools Depends "libzorbikdf-journal1 (>= $version)"
expect_depends python3-zorbikdf Depends "libzorbikdf1 (>= $changelog_version)"
expect_depends python3-zorbikdf Depends python3
expect_depends python3-zorbikdf Recommends "libzorbikdf-journal1 (>= $changelog_version)"
expect_depends zorbikdf-service Depends "libzorbikdf1 (>= $version)"
expect_depends zorbikdf-service Depends "libzorbikdf-journal1 (>= $version)"
expect_depends zorbikdf-service Depends "systemd | systemd-standalone-sysusers"
expect_depends zorbikdf-service Depends "systemd | systemd-standalone-tmpfiles"
for package in "${!deb[@]}"; do echo "$package: Depends: $(field "$package" Depends)"; done

echo "== the service: its configuration and its unit"
[ "$(dpkg-deb -I "${deb[zorbikdf-service]}" conffiles)" = /etc/zorbikdf/zdfd.toml ] ||
  pk_fail "zorbikdf-service's conffiles: $(dpkg-deb -I "${deb[zorbikdf-service]}" conffiles)"
# Every program the unit runs is the one the package ships.
unit=$(dpkg-deb --fsys-tarfile "${deb[zorbikdf-service]}" | tar -xO ./lib/systemd/system/zdfd.service)
for program in $(sed -n 's/^Exec[A-Za-z]*=\([^ ]*\).*/\1/p' <<<"$unit"); do
  grep -qx "$program" <<<"${files[zorbikdf-service]}" || pk_fail "zdfd.service runs $program, not in the package"
done
[ -n "$(sed -n 's/^Exec[A-Za-z]*=//p' <<<"$unit")" ] || pk_fail "zdfd.service runs nothing"

echo "== libraries: symbols, shlibs, the ldconfig trigger"
for package in libzorbikdf1 libzorbikdf-journal1; do
  control=$(dpkg-deb --ctrl-tarfile "${deb[$package]}" | tar -t | sed 's|^\./||')
  for member in symbols shlibs triggers; do grep -qx "$member" <<<"$control" || pk_fail "$package has no $member file"; done
  grep -qE '^(postinst|postrm)$' <<<"$control" && pk_fail "$package calls ldconfig from a maintainer script"
  [ "$(dpkg-deb -I "${deb[$package]}" triggers | grep -v '^#')" = "activate-noawait ldconfig" ] ||
    pk_fail "$package's triggers: $(dpkg-deb -I "${deb[$package]}" triggers)"
  diff <(grep -v "^#" "$source/debian/$package.symbols" | sort) <(dpkg-deb -I "${deb[$package]}" symbols | grep -v "^#" | sort) >/dev/null ||
    pk_fail "$package's symbols file is not debian/$package.symbols"
done

echo "== binaries: stripped, hardened, their debug symbols apart"
unpacked=$out/unpacked
for package in libzorbikdf1 libzorbikdf-journal1 zorbikdf-tools zorbikdf-service; do
  dpkg-deb -x "${deb[$package]}" "$unpacked"
  [ -n "$(deb_file "$out" "$package-dbgsym" "$version")" ] || pk_fail "no $package-dbgsym package"
done
for binary in "$unpacked"/usr/bin/* "$unpacked"/usr/sbin/* "$unpacked$libdir"/*.so.*.*; do
  file -b "$binary" | grep -q ', stripped' || pk_fail "${binary#"$unpacked"} is not stripped"
  # Control flow protection is not among Debian's default flags on every
  # architecture; the rest are.
  hardening-check --nocfprotection "$binary" >"$pk_work/hardening" 2>&1 ||
    pk_fail "${binary#"$unpacked"} is not hardened: $(grep -E ': no' "$pk_work/hardening")"
  grep -q 'Immediate binding: yes' "$pk_work/hardening" || pk_fail "${binary#"$unpacked"} is not bound now"
  grep -q 'Fortify Source functions: yes' "$pk_work/hardening" || pk_fail "${binary#"$unpacked"} is not fortified"
done
[ "$pk_status" = 0 ] && echo "packages built from the release tarball: $(ls "$out"/*.deb | wc -l) .deb files in $out: ok"
exit $pk_status
