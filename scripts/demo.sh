#!/bin/bash
# The demo: on a fresh Debian machine, installs what is missing, builds the
# POSIX form, starts the virtual printer dfsim on a pseudo-terminal, writes a
# ZORBIKDF.INI for it into a temporary directory, prints a whole receipt
# through the library with examples/receipt_demo, shows the virtual paper and
# stops the printer; then does the same with dfcli on a second printer.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh demo

echo "== building"
cmake -S . -B build/posix -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZDF_TESTS=OFF >/dev/null
cmake --build build/posix -j"$(nproc)" --target dfsim receipt_demo >/dev/null

work=$(mktemp -d)
dfsim_pid=""
cleanup() {
  if [ -n "$dfsim_pid" ]; then
    kill "$dfsim_pid" 2>/dev/null || true
    wait "$dfsim_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# COM1 is the pty; dfsim writes the INI section itself once it is ready.
"$root/build/posix/bin/dfsim" --pty --baud 9600 --ini 1 --ini-out "$work/ZORBIKDF.INI" \
  --paper "$work/paper.txt" --header "SKLEP U ZORBIKA|ul. Testowa 1, Warszawa" >"$work/dfsim.out" &
dfsim_pid=$!
for _ in $(seq 100); do
  [ -s "$work/ZORBIKDF.INI" ] && break
  kill -0 "$dfsim_pid" 2>/dev/null || { cat "$work/dfsim.out"; echo "dfsim did not start" >&2; exit 1; }
  sleep 0.05
done
[ -s "$work/ZORBIKDF.INI" ] || { echo "dfsim did not get ready" >&2; exit 1; }

echo "== dfsim (pid $dfsim_pid) is the printer; ZORBIKDF.INI:"
cat "$work/ZORBIKDF.INI"
echo "== examples/receipt_demo"
status=0
(cd "$work" && "$root/build/posix/examples/receipt_demo" 1) || status=$?

kill "$dfsim_pid"
wait "$dfsim_pid" || true
dfsim_pid=""
echo "== the virtual paper"
cat "$work/paper.txt"

# dfcli against a printer of its own, reached over TCP: its status, the
# receipt of examples/receipt.json and the daily report, then its paper.
echo "== dfcli"
cmake --build build/posix -j"$(nproc)" --target dfcli >/dev/null
"$root/build/posix/bin/dfsim" --tcp 0 --paper "$work/dfcli-paper.txt" --header "SKLEP U ZORBIKA" >"$work/dfcli-dfsim.out" &
dfsim_pid=$!
for _ in $(seq 100); do
  grep -qx ready "$work/dfcli-dfsim.out" && break
  sleep 0.05
done
port=$(sed -n 's/^tcp 127\.0\.0\.1 //p' "$work/dfcli-dfsim.out")
[ -n "$port" ] || { echo "dfsim did not get ready" >&2; exit 1; }
for command in "status" "receipt examples/receipt.json" "report daily"; do
  echo "\$ dfcli --tcp 127.0.0.1:$port $command"
  # shellcheck disable=SC2086 # each command is its words
  "$root/build/posix/bin/dfcli" --tcp "127.0.0.1:$port" $command || status=$?
done
kill "$dfsim_pid"
wait "$dfsim_pid" || true
dfsim_pid=""
echo "== the virtual paper of dfcli's printer"
cat "$work/dfcli-paper.txt"
exit $status
