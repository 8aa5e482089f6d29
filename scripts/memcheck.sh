#!/bin/bash
# Runs the POSIX form's tests (build/posix, built by scripts/test.sh) under
# valgrind's memcheck, each test in its own process as ctest runs it: any
# memory error, or anything definitely or indirectly lost, fails the test.
# The fault campaign (label "campaign") is left out: it repeats the same
# calls hundreds of times against time limits that valgrind's slowdown
# would break, and its calls are covered once each by the link tests.
set -euo pipefail
cd "$(dirname "$0")/../build/posix"
jobs=${1:-$(nproc)}
ctest -T memcheck -j"$jobs" --output-on-failure -LE campaign --timeout 600 \
  --overwrite MemoryCheckCommand="$(command -v valgrind)" \
  --overwrite "MemoryCheckCommandOptions=--error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect"
