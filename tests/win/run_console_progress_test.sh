#!/bin/bash
# dfcli.exe's progress bar: drawn on a console, never into a pipe.  wine
# gives a program started on a pseudo-terminal a console of its own:
#   run_console_progress_test.sh DFSIM DFCLI-EXE EXAMPLES
set -u
dfsim=$1 exe=$2 examples=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
sim_pid=""
finish() {
  [ -n "$sim_pid" ] && { kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; }
  rm -rf "$work"
}
trap finish EXIT
[ -x "$dfsim" ] || { echo "no dfsim in the POSIX build: build it first"; exit 1; }
. "$(dirname "$0")/checks.sh"
receipt=$(printf 'Z:%s' "$examples/receipt.json" | tr / '\\')

# At the line's pace the receipt's five steps take a visible while.
"$dfsim" --tcp 0 --baud 9600 >"$work/sim.out" &
sim_pid=$!
for _ in $(seq 100); do grep -q '^ready$' "$work/sim.out" 2>/dev/null && break; sleep 0.05; done
port=$(awk '$1 == "tcp" { print $3 }' "$work/sim.out")
[ -n "$port" ] || { echo "dfsim did not get ready"; exit 1; }

timeout 120 "$here/on_console.py" wine "$exe" --tcp "127.0.0.1:$port" receipt "$receipt" >"$work/console.txt"
check "console: exit 0" [ $? = 0 ]
check "console: the bar's first step" grep -qF '[######------------------------] 1/5 receipt 1/1 header' "$work/console.txt"
check "console: the bar's last step" grep -qF '[##############################] 5/5 receipt 1/1 closing' "$work/console.txt"
check "console: the receipt's line" grep -q ': printed, total 20.24' "$work/console.txt"

timeout 120 wine "$exe" --tcp "127.0.0.1:$port" receipt "$receipt" >"$work/pipe.out" 2>"$work/pipe.err" </dev/null
check "pipe: exit 0" [ $? = 0 ]
check "pipe: the receipt's line" grep -q ': printed, total 20.24' "$work/pipe.out"
check "pipe: no bar on standard error" [ ! -s "$work/pipe.err" ]

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
