#!/bin/bash
# The demo: on a fresh Debian machine, installs what is missing, builds the
# library with its receipt journal, dfsim, dfcli and the examples in
# build/demo (ZDF_DEMO_BUILD names another directory), then runs each step of
# scripts/demo/ in name order against virtual printers (dfsim) in a
# temporary directory.  A step is a file sourced here, with the printer
# helpers of scripts/lib/demo_printer.sh, $demo_build and $demo_work; it sets
# demo_status=1 when something it shows fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh demo
demo_build=${ZDF_DEMO_BUILD:-$root/build/demo}
demo_dfsim=$demo_build/bin/dfsim
demo_work=$(mktemp -d)
demo_status=0
. scripts/lib/demo_printer.sh
cleanup() {
  demo_stop_dfsim
  rm -rf "$demo_work"
}
trap cleanup EXIT

echo "== building in ${demo_build#"$root/"} (a few minutes the first time)"
cmake -S . -B "$demo_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZDF_TESTS=OFF -DZDF_EXAMPLES=ON -DZDF_TOOLS=ON \
  >"$demo_work/configure.log" 2>&1 || { cat "$demo_work/configure.log"; exit 1; }
grep -A3 'CMake Warning' "$demo_work/configure.log" || true
bash scripts/lib/build_progress.sh "$demo_build" "$(nproc)"

for step in scripts/demo/[0-9]*.sh; do
  . "$step"
done
exit $demo_status
