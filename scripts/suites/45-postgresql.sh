#!/bin/bash
# The journal on PostgreSQL: a server of the suite's own (a cluster made by
# initdb in a temporary folder, listening only on a Unix socket there,
# stopped by pg_ctl at the end), and the tests labelled "postgresql" against
# it, in the plain build and under the sanitizers.
cd "$(dirname "$0")/../.."
. scripts/lib/suite.sh
. scripts/lib/postgres_cluster.sh
zdf_postgres_cluster postgresql 54329

zdf_configure build/posix -DZDF_TESTS=ON -DZDF_BENCH=ON -DZDF_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/posix -j"$(zdf_jobs)"
zdf_configure build/posix-asan -DZDF_TESTS=ON -DZDF_WERROR=ON -DZDF_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build build/posix-asan -j"$(zdf_jobs)"
# One test at a time: one of them restarts the server under the others.
plain=$(zdf_ctest_suite postgresql build/posix -L postgresql | tee /dev/stderr | tail -1)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
sanitized=$(zdf_ctest_suite postgresql build/posix-asan -L postgresql | tee /dev/stderr | tail -1)
read -r p1 f1 < <(sed -E 's/^[^:]+: ([0-9]+) passed, ([0-9]+) failed$/\1 \2/' <<<"$plain")
read -r p2 f2 < <(sed -E 's/^[^:]+: ([0-9]+) passed, ([0-9]+) failed$/\1 \2/' <<<"$sanitized")
echo "postgresql: $((p1 + p2)) passed, $((f1 + f2)) failed"
[ $((f1 + f2)) -eq 0 ]
