#!/bin/bash
# Sets up a Debian machine and runs every suite of scripts/suites in name
# order; each ends with its line "suite: N passed, N failed".  The last line
# adds them up; the exit status is non-zero when a test failed or a suite
# broke off.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test || exit 1
passed=0 failed=0 skipped=0 broken=()
for suite in scripts/suites/[0-9]*.sh; do
  name=$(basename "$suite" .sh)
  echo "== $name"
  log=$(mktemp)
  bash "$suite" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  closing=$(grep -E '^[a-z0-9-]+: [0-9]+ passed, [0-9]+ failed$' "$log" | tail -1)
  skip=$(grep -E '^[a-z0-9-]+: [0-9]+ skipped$' "$log" | tail -1 | grep -oE '[0-9]+' || true)
  rm -f "$log"
  if [ -n "$closing" ]; then
    read -r p f < <(sed -E 's/^[^:]+: ([0-9]+) passed, ([0-9]+) failed$/\1 \2/' <<<"$closing")
    passed=$((passed + p)) failed=$((failed + f)) skipped=$((skipped + ${skip:-0}))
  fi
  if [ -z "$closing" ] || { [ "$status" -ne 0 ] && [ "${f:-0}" -eq 0 ]; }; then
    broken+=("$name")
  fi
  f=0
done
[ ${#broken[@]} -eq 0 ] || echo "suites that broke off: ${broken[*]}"
[ "$skipped" -eq 0 ] || echo "$skipped skipped"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ ${#broken[@]} -eq 0 ]
