# Shared steps of the test suites in scripts/suites; sourced from the source
# tree's root.
#   zdf_jobs                    parallel jobs: ZDF_JOBS, else the processors
#   zdf_configure DIR ARG...    configures build DIR (quietly) with ARGs
#   zdf_ctest_suite NAME DIR [CTEST-ARG...]
#                               runs ctest in DIR and ends with the suite's
#                               closing line "NAME: N passed, N failed"
#                               (skipped tests on a line of their own);
#                               fails when ctest ran no test or broke
set -euo pipefail
zdf_root=$(pwd)
zdf_jobs() { echo "${ZDF_JOBS:-$(nproc)}"; }
zdf_configure() {
  local dir=$1
  shift
  cmake -S "$zdf_root" -B "$zdf_root/$dir" "$@" >/dev/null
}
zdf_ctest_suite() {
  local name=$1 dir=$2 log status=0 summary total failed skipped
  shift 2
  log=$(mktemp)
  (cd "$zdf_root/$dir" && ctest --output-on-failure "$@") 2>&1 | tee "$log" || status=$?
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1 || true)
  skipped=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log" || true)
  rm -f "$log"
  if [ -z "$summary" ]; then
    echo "$name: ctest ran no test (status $status)"
    return 1
  fi
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  failed=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$summary")
  if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
    echo "$name: ctest failed with status $status"
    return 1
  fi
  [ "$skipped" -eq 0 ] || echo "$name: $skipped skipped"
  echo "$name: $((total - failed - skipped)) passed, $failed failed"
}
