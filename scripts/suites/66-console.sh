#!/bin/bash
# The web console of zdfd in Debian's Chromium, headless, driven by
# playwright-core (pinned in tools/zdfd/console/tests/package-lock.json and
# installed with npm ci; no browser is downloaded), against zdfd on two dfsim
# printers.  Screenshots of every page go to build/console-screenshots.
# Ends with "console: N passed, N failed"; a run without tests fails.
cd "$(dirname "$0")/../.."
. scripts/lib/suite.sh
root=$zdf_root
scratch=$root/build/console-tests
shots=$root/build/console-screenshots
# The whole run, browser start and every page included, ends within this.
run_seconds=900
rm -rf "$scratch" "$shots"
mkdir -p "$scratch" "$shots"

zdf_configure build/posix -DZDF_TESTS=ON -DZDF_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build/posix" -j"$(zdf_jobs)" --target zdfd dfsim >/dev/null

chromium=${CHROMIUM:-$(command -v chromium || true)}
if [ -z "$chromium" ]; then
  echo "console: Debian's chromium is not installed (scripts/packages/test.txt)"
  exit 1
fi
tests=$root/tools/zdfd/console/tests
(cd "$tests" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)

log=$scratch/tap.txt
status=0
(cd "$tests" && ZDFD=$root/build/posix/bin/zdfd ZORBIKDF_DFSIM=$root/build/posix/bin/dfsim CHROMIUM=$chromium \
  CONSOLE_SCRATCH=$scratch CONSOLE_SHOTS=$shots \
  timeout "$run_seconds" node --test --test-reporter=tap console.test.mjs) 2>&1 | tee "$log" || status=$?
passed=$(sed -nE 's/^# pass ([0-9]+)$/\1/p' "$log" | tail -1)
failed=$(sed -nE 's/^# fail ([0-9]+)$/\1/p' "$log" | tail -1)
if [ -z "$passed" ] || [ $((passed + failed)) -eq 0 ]; then
  echo "console: node ran no test (status $status)"
  exit 1
fi
if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
  echo "console: the browser tests failed with status $status"
  exit 1
fi
echo "console: screenshots in build/console-screenshots: $(cd "$shots" && ls | tr '\n' ' ')"
echo "console: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
