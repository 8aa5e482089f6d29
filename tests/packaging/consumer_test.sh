#!/bin/bash
# The library built inside another project, as docs/building.md tells:
#   consumer_test.sh add_subdirectory|fetchcontent SOURCE DFSIM VERSION
# The consumer project (tests/packaging/consumer) takes a copy of the source
# tree, or the release tarball in ZDF_DIST_DIR (dist_test.sh) with its hash
# through FetchContent, configures without a warning, builds its till program
# against zorbikdf::zorbikdf and sells one item on dfsim.  Inside another
# project the library builds itself only: no tests, tools or examples.
mode=$1 source=$2 dfsim=$3 version=$4
. "$(dirname "$0")/printer_session.sh"
build=$pk_work/build
case $mode in
  add_subdirectory) origin=(-DZORBIKDF_SOURCE_DIR="$source") ;;
  fetchcontent)
    # The release tarball of --target dist, with its hash, as the docs tell.
    tarball=$(ls "$ZDF_DIST_DIR"/zorbikdf-"$version".tar.gz) || exit 1
    hash=$(awk '{ print $1 }' "$tarball.sha256")
    origin=(-DZORBIKDF_ARCHIVE="$tarball" -DZORBIKDF_ARCHIVE_SHA256="$hash") ;;
  *) echo "unknown mode $mode"; exit 2 ;;
esac

cmake -S "$(dirname "$0")/consumer" -B "$build" -DZDF_CONSUME="$mode" "${origin[@]}" \
  -DCMAKE_BUILD_TYPE=Release >"$pk_work/configure.log" 2>&1 || { cat "$pk_work/configure.log"; exit 1; }
! grep -q 'CMake Warning' "$pk_work/configure.log" || { cat "$pk_work/configure.log"; pk_fail "CMake warns"; }
cmake --build "$build" -j"${ZDF_JOBS:-2}" >"$pk_work/build.log" 2>&1 || { cat "$pk_work/build.log"; exit 1; }

for option in ZDF_TESTS ZDF_TOOLS ZDF_EXAMPLES ZDF_INSTALL; do
  grep -qx "$option:BOOL=OFF" "$build/CMakeCache.txt" || pk_fail "$option is not OFF inside another project"
done
built=$(find "$build" -type f -perm -u+x \( -name dfsim -o -name receipt_demo -o -name '*_test' \) | head -3)
[ -z "$built" ] || pk_fail "the subproject built more than the library: $built"
library=$(find "$build" -name 'libzorbikdf.so.1' | head -1)
[ -n "$library" ] || pk_fail "no libzorbikdf.so.1 in the consumer's build"

pk_start_dfsim "$dfsim" --pty --ini 1 --ini-out "$pk_work/ZORBIKDF.INI"
(cd "$pk_work" && "$build/till" 1) >"$pk_work/till.out" 2>&1 || pk_fail "till ended with status $?"
cat "$pk_work/till.out"
grep -qx "compiled against zorbikdf $version" "$pk_work/till.out" || pk_fail "not compiled against version $version"
pk_sold "9,90"
exit $pk_status
