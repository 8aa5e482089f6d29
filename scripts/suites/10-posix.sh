#!/bin/bash
# The POSIX form: the library, dfsim and the examples, and their tests.
cd "$(dirname "$0")/../.."
. scripts/lib/suite.sh
zdf_configure build/posix -DZDF_TESTS=ON -DZDF_BENCH=ON -DZDF_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/posix -j"$(zdf_jobs)"
# The PostgreSQL cases run in their own suite, against its server, and the
# packaging tests in theirs.
zdf_ctest_suite posix build/posix -LE "postgresql|packaging" -j"$(zdf_jobs)"
