#!/bin/bash
# Many printers on many threads under ThreadSanitizer: builds the POSIX form
# with -fsanitize=thread in build/posix-tsan, only as far as the threads test
# and the two-printer examples (the C++ one drives a printer per thread) need,
# and runs them.
cd "$(dirname "$0")/../.."
. scripts/lib/suite.sh
zdf_configure build/posix-tsan -DZDF_TESTS=ON -DZDF_WERROR=ON -DZDF_TSAN=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build build/posix-tsan -j"$(zdf_jobs)" --target handle_threads_test two_printers_test dfsim
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  zdf_ctest_suite posix-tsan build/posix-tsan -R '^ManyPrinters\.|^Examples/TwoPrinters\.'
