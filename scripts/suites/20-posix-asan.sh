#!/bin/bash
# The POSIX form once more, under AddressSanitizer and UndefinedBehaviorSanitizer.
cd "$(dirname "$0")/../.."
. scripts/lib/suite.sh
zdf_configure build/posix-asan -DZDF_TESTS=ON -DZDF_WERROR=ON -DZDF_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build build/posix-asan -j"$(zdf_jobs)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  zdf_ctest_suite posix-asan build/posix-asan -LE postgresql -j"$(zdf_jobs)"
