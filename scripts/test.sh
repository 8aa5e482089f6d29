#!/bin/bash
# Sets up a Debian machine, builds both forms (and the POSIX form once more
# with AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh
jobs=$(nproc)

cmake -S . -B build/posix -DZDF_WERROR=ON -DZDF_BENCH=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/posix -j"$jobs"
cmake -S . -B build/posix-asan -DZDF_WERROR=ON -DZDF_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/posix-asan -j"$jobs"
cmake -S . -B build/win32 -DZDF_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build build/win32 -j"$jobs"

status=0
echo "== POSIX form"
(cd build/posix && ctest -j"$jobs" --output-on-failure) || status=1
echo "== POSIX form under ASan and UBSan"
(cd build/posix-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest -j"$jobs" --output-on-failure) || status=1
echo "== Windows form under wine"
export WINEPREFIX="$root/build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1 || true
(cd build/win32 && ctest -j1 --output-on-failure) || status=1
wineserver -k >/dev/null 2>&1 || true
exit $status
