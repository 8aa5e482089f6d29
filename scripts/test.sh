#!/bin/bash
# Sets up a Debian machine and runs every suite of scripts/suites in name
# order; each ends with its line "suite: N passed, N failed".  What the
# suites print goes into one log file, named first; the terminal gets a line
# per suite with its counts and time, the reasons of its skipped tests, and
# for a suite that failed the tests that failed.  The last line adds the
# counts up; the exit status is non-zero when a test failed or a suite broke
# off.
set -uo pipefail
cd "$(dirname "$0")/.."
mkdir -p build
log=build/test.log
: >"$log"
echo "test: the whole output goes to $log"
bash scripts/setup.sh test || exit 1
closing_line='^[a-z0-9-]+: [0-9]+ passed, [0-9]+ failed$'
passed=0 failed=0 broken=()
for suite in scripts/suites/[0-9]*.sh; do
  name=$(basename "$suite" .sh)
  start=$SECONDS
  part=$(mktemp)
  echo "== $name" >>"$log"
  bash "$suite" >"$part" 2>&1
  status=$?
  cat "$part" >>"$log"
  seconds=$((SECONDS - start))
  closing=$(grep -E "$closing_line" "$part" | tail -1)
  p=0 f=0
  if [ -n "$closing" ]; then
    read -r p f < <(sed -E 's/^[^:]+: ([0-9]+) passed, ([0-9]+) failed$/\1 \2/' <<<"$closing")
    passed=$((passed + p)) failed=$((failed + f))
    echo "$closing ($((seconds / 60))m$((seconds % 60))s)"
  else
    echo "$name: broke off with status $status after $((seconds / 60))m$((seconds % 60))s; its last lines:"
    tail -5 "$part" | sed 's/^/  /'
  fi
  grep -E '^[a-z0-9-]+: [0-9]+ skipped' "$part" | sed 's/^/  /'
  if [ "$f" -gt 0 ]; then
    # ctest's list of the tests that failed, or the failures a script names.
    { sed -n '/^The following tests FAILED:/,/^Errors while running/p' "$part" | grep -vE '^(The following|Errors while)'
      grep -E '^FAILED: ' "$part"; } | head -20 | sed 's/^[[:space:]]*/  /'
  fi
  if [ -z "$closing" ] || { [ "$status" -ne 0 ] && [ "$f" -eq 0 ]; }; then
    broken+=("$name")
  fi
  rm -f "$part"
done
[ ${#broken[@]} -eq 0 ] || echo "suites that broke off: ${broken[*]} (see $log)"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ ${#broken[@]} -eq 0 ]
