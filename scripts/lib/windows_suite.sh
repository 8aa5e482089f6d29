# The Windows form of one architecture, cross-built with mingw-w64 and tested
# under wine; its serial and end-to-end tests use pty_peer, dfsim and dfcli
# of the POSIX build.  Sourced by the suites after suite.sh:
#   zdf_windows_suite NAME ARCH   ARCH: i686 or x86_64 (cmake/mingw-ARCH.cmake)
# builds into build/NAME and runs its tests.  Both architectures share one
# 64-bit wine prefix in the build directory (it runs 32-bit programs too).
zdf_windows_suite() {
  local name=$1 arch=$2 status=0
  zdf_configure build/posix -DZDF_TESTS=ON -DZDF_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build/posix -j"$(zdf_jobs)" --target pty_peer dfsim dfcli
  # A build configured with other compilers than the toolchain file names now
  # keeps them: it is configured afresh.
  local compiler found
  compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER \(.*\))$/\1/p' "$zdf_root/cmake/mingw-$arch.cmake")
  # A fresh tree has no such file yet: nothing found, nothing to wipe.
  found=$({ sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' \
    "$zdf_root/build/$name"/CMakeFiles/*/CMakeCXXCompiler.cmake 2>/dev/null || true; } | head -1)
  if [ -n "$found" ] && [ "${found##*/}" != "$compiler" ]; then
    rm -rf "${zdf_root:?}/build/$name"
  fi
  zdf_configure "build/$name" -DZDF_TESTS=ON -DZDF_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$zdf_root/cmake/mingw-$arch.cmake"
  cmake --build "build/$name" -j"$(zdf_jobs)"
  export WINEPREFIX="$zdf_root/build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  [ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1 || true
  zdf_ctest_suite "$name" "build/$name" -j1 || status=$?
  wineserver -k >/dev/null 2>&1 || true
  return $status
}
