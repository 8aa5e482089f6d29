#!/bin/bash
# The benchmark: a release build with ZDF_BENCH=ON, then one run of
# zdf_bench, which starts the dfsim and ser2net processes it needs, stops each
# by its process id, and ends with the table of ratios and goals.  Every case
# is repeated (ZDF_BENCH_REPETITIONS, default 5) and the table shows medians;
# further arguments go to zdf_bench (e.g. --benchmark_filter=receipts).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8

echo "== building (release)"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DZDF_BENCH=ON >/dev/null
cmake --build build/release -j"$jobs" --target zdf_bench zdf_journal_bench >/dev/null
if [ -f build/release/tools/zdfd/Makefile ]; then
  cmake --build build/release -j"$jobs" --target zdfd zorbikdf zorbikdf_journal >/dev/null
fi

bench_pid=""
cleanup() {
  if [ -n "$bench_pid" ]; then
    kill "$bench_pid" 2>/dev/null || true
    wait "$bench_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

echo "== $(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
# Repetitions in random order, so that a change in the machine's load during
# the run does not fall on one side of a ratio alone (the link cases also
# interleave with their floors within each repetition).
build/release/bin/zdf_bench --benchmark_repetitions="${ZDF_BENCH_REPETITIONS:-5}" \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true "$@" &
bench_pid=$!
status=0
wait "$bench_pid" || status=$?
bench_pid=""
echo "== the journaled receipt against the plain one"
build/release/bin/zdf_journal_bench || status=$?
if [ -x build/release/bin/zdfd ]; then
  echo "== the print service against the direct library"
  /usr/bin/python3 bench/zdfd_bench.py build/release || status=$?
  if [ -x "$(pg_config --bindir 2>/dev/null)/initdb" ]; then
    echo "== a pool against its printers"
    /usr/bin/python3 bench/pool_bench.py build/release || status=$?
  fi
fi
exit $status
