#!/bin/bash
# Builds the libFuzzer targets of fuzz/ with clang and runs each of them for
# SECONDS (default 600), ZDF_FUZZ_JOBS (default 2) at a time, each from its
# committed seed corpus and in a working directory of its own.  Prints the
# executions per target and "fuzz: N passed, N failed"; fails on any finding,
# whose input is kept under build/fuzz/run/<target>/artifacts/.
#   bash scripts/fuzz.sh          # ten minutes per target
#   bash scripts/fuzz.sh 10       # what the test command runs
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-600}
jobs=${ZDF_FUZZ_JOBS:-2}
build=$root/build/fuzz
build_jobs=${ZDF_JOBS:-$(nproc)}

CC=clang CXX=clang++ cmake -S . -B "$build" -DZDF_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$build_jobs" --target fuzz_targets >/dev/null

targets=()
for source in fuzz/targets/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
rm -rf "$build/run"
mkdir -p "$build/run"

run_target() {
  local name=$1 dir="$build/run/$1"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  # A private directory without a configuration file: the targets never
  # look at one of this machine's.
  (cd "$dir" && env -u ZORBIKDF_INI "$build/bin/$name" corpus "$root/fuzz/corpus/$name" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix=artifacts/ >log 2>&1)
  echo $? >"$dir/rc"
}
export -f run_target
export build root seconds
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target {}' || true

passed=0
failed=0
for name in "${targets[@]}"; do
  dir="$build/run/$name"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
  if [ "$(cat "$dir/rc" 2>/dev/null)" = 0 ]; then
    passed=$((passed + 1))
    printf '  %-28s %12s executions  passed\n' "$name" "${runs:-?}"
  else
    failed=$((failed + 1))
    printf '  %-28s %12s executions  FAILED\n' "$name" "${runs:-?}"
    grep -m1 -A3 -E 'fuzz check failed|ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error' \
      "$dir/log" | sed 's/^/      /' || true
    ls "$dir/artifacts" | sed "s|^|      input: build/fuzz/run/$name/artifacts/|"
  fi
done
echo "  ($seconds s per target, $jobs at a time)"
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
