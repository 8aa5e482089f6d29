#!/bin/bash
# Builds a CMake build directory and shows how far it got on one line,
# instead of the compiler's lines; on failure, the build's output.
#   build_progress.sh BUILD JOBS
# On a terminal the line is redrawn; elsewhere (a log) each quarter done
# gets a line of its own.
set -uo pipefail
build=$1 jobs=$2
log=$(mktemp)
trap 'rm -f "$log"' EXIT
shown=-1
cmake --build "$build" -j"$jobs" 2>&1 | tee "$log" | while IFS= read -r line; do
  [[ $line =~ ^\[\ *([0-9]+)%\] ]] || continue
  percent=${BASH_REMATCH[1]}
  if [ -t 1 ]; then
    printf '\rbuilding: %3d%%' "$percent"
  elif [ $((percent / 25)) -gt "$shown" ]; then
    shown=$((percent / 25))
    echo "building: $percent%"
  fi
done
status=${PIPESTATUS[0]}
[ -t 1 ] && printf '\n'
if [ "$status" -ne 0 ]; then
  cat "$log"
  echo "the build failed (status $status)"
  exit "$status"
fi
echo "built"
