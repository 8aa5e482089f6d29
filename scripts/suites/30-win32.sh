#!/bin/bash
# The Windows form, cross-built with mingw and tested under wine; its serial
# and end-to-end tests use pty_peer and dfsim of the POSIX build.  The wine
# prefix lives in the build directory.
cd "$(dirname "$0")/../.."
. scripts/lib/suite.sh
zdf_configure build/posix -DZDF_TESTS=ON -DZDF_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/posix -j"$(zdf_jobs)" --target pty_peer dfsim
zdf_configure build/win32 -DZDF_TESTS=ON -DZDF_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$zdf_root/cmake/mingw-i686.cmake"
cmake --build build/win32 -j"$(zdf_jobs)"
export WINEPREFIX="$zdf_root/build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1 || true
status=0
zdf_ctest_suite win32 build/win32 -j1 || status=$?
wineserver -k >/dev/null 2>&1 || true
exit $status
