#!/bin/bash
# The POSIX form's tests under valgrind's memcheck, each test in its own
# process as ctest runs it: any memory error, or anything definitely or
# indirectly lost, fails the test.  Left out: the fault campaign (label
# "campaign"), which repeats the same calls hundreds of times against time
# limits that valgrind's slowdown would break, while the link tests run each
# of its calls once here.
cd "$(dirname "$0")/../.."
. scripts/lib/suite.sh
zdf_configure build/posix -DZDF_TESTS=ON -DZDF_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/posix -j"$(zdf_jobs)"
zdf_ctest_suite memcheck build/posix -T memcheck -j"$(zdf_jobs)" -LE 'campaign|postgresql|packaging' --timeout 600 \
  --overwrite MemoryCheckCommand="$(command -v valgrind)" \
  --overwrite "MemoryCheckCommandOptions=--error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect"
