#!/bin/bash
# Many printers on many threads under ThreadSanitizer: builds the POSIX form
# with -fsanitize=thread in build/posix-tsan, only as far as the threads test
# needs, and runs it.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${ZDF_JOBS:-$(nproc)}
cmake -S . -B build/posix-tsan -DZDF_WERROR=ON -DZDF_TSAN=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/posix-tsan -j"$jobs" --target handle_threads_test dfsim
echo "== Many printers on many threads under ThreadSanitizer"
(cd build/posix-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest -R '^ManyPrinters\.' --output-on-failure)
