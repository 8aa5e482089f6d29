#!/bin/bash
# zdfd's pools: several zdfd instances on dfsim printers sharing a pool's
# queue in a PostgreSQL server of the suite's own (a cluster made by initdb
# in a temporary folder, listening only on a Unix socket there, stopped by
# pg_ctl at the end).  The queue's contract and who may use a pool run
# against zdfd as built, under AddressSanitizer with
# UndefinedBehaviorSanitizer and under ThreadSanitizer; the many-instance
# run with kill -9 and a database restart as built.
# POOL_RECEIPTS sets that run's number of receipts.
cd "$(dirname "$0")/../.."
. scripts/lib/suite.sh
root=$zdf_root
python=/usr/bin/python3
. scripts/lib/postgres_cluster.sh
zdf_postgres_cluster pools 54331 -c max_connections=300

results=$root/build/pool-tests
rm -rf "$results"
mkdir -p "$results"
build() {
  local dir=$1
  shift
  zdf_configure "$dir" -DZDF_TESTS=ON -DZDF_WERROR=ON "$@"
  cmake --build "$root/$dir" -j"$(zdf_jobs)" --target zdfd dfsim >/dev/null
}
build build/posix -DCMAKE_BUILD_TYPE=RelWithDebInfo
build build/posix-asan -DZDF_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
build build/posix-tsan -DZDF_TSAN=ON -DCMAKE_BUILD_TYPE=Debug

passed=0 failed=0
run() {
  local form=$1 name=$2
  shift 2
  local xml=$results/$name.xml status=0
  (cd "$results" && ZDFD=$root/build/$form/bin/zdfd ZORBIKDF_DFSIM=$root/build/posix/bin/dfsim \
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    "$python" -m pytest -p no:cacheprovider -o junit_suite_name="pools-$name" --junitxml="$xml" "$@") || status=$?
  if [ "$status" -eq 5 ] || [ ! -f "$xml" ]; then
    echo "pools: pytest ran no test in $name (status $status)"
    exit 1
  fi
  read -r p f < <("$python" - "$xml" <<'PY'
import sys
import xml.etree.ElementTree as tree
root = tree.parse(sys.argv[1]).getroot()
suite = root if root.tag == "testsuite" else root.find("testsuite")
count = {k: int(suite.get(k, 0)) for k in ("tests", "failures", "errors", "skipped")}
failed = count["failures"] + count["errors"] + count["skipped"]
print(count["tests"] - failed, failed)
PY
  )
  if [ "$status" -ne 0 ] && [ "$f" -eq 0 ]; then
    echo "pools: pytest failed with status $status in $name"
    exit 1
  fi
  passed=$((passed + p)) failed=$((failed + f))
}
tests=$root/tools/zdfd/pool_tests
for form in posix posix-asan posix-tsan; do
  run "$form" "queue-$form" "$tests/test_pool_queue.py" "$tests/test_pool_access.py" "$tests/test_pool_config.py"
done
run posix chaos "$tests/test_pool_chaos.py"
echo "pools: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
