# Shared steps of the test suites in scripts/suites; sourced from the source
# tree's root.
#   zdf_jobs                    parallel jobs: ZDF_JOBS, else the processors
#   zdf_configure DIR ARG...    configures build DIR (quietly) with ARGs
#   zdf_ctest_suite NAME DIR [CTEST-ARG...]
#                               runs ctest in DIR and ends with the suite's
#                               closing line "NAME: N passed, N failed"
#                               (before it, "NAME: N skipped: REASON" for
#                               each reason tests gave for skipping);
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
  if [ -z "$summary" ]; then
    rm -f "$log"
    echo "$name: ctest ran no test (status $status)"
    return 1
  fi
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  failed=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$summary")
  if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
    rm -f "$log"
    echo "$name: ctest failed with status $status"
    return 1
  fi
  [ "$skipped" -eq 0 ] || zdf_skips "$name" "$dir" "$log"
  rm -f "$log"
  echo "$name: $((total - failed - skipped)) passed, $failed failed"
}
# One line per reason: "NAME: N skipped: REASON", from the skipped tests of
# ctest's output LOG and the log ctest keeps in DIR of the same run.
zdf_skips() {
  local name=$1 dir=$2 log=$3 names ctest_log
  names=$(mktemp)
  sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \(Skipped\)$/\1/p' "$log" >"$names"
  ctest_log=$(ls -t "$zdf_root/$dir"/Testing/Temporary/{LastTest.log,LastTest_*.log,LastDynamicAnalysis_*.log} 2>/dev/null | head -1 || true)
  awk -f "$zdf_root/scripts/lib/skip_reasons.awk" "$names" "${ctest_log:-/dev/null}" | sort | uniq -c |
    while read -r count reason; do echo "$name: $count skipped: $reason"; done
  rm -f "$names"
}
