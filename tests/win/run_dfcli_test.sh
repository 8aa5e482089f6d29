#!/bin/bash
# dfcli.exe under wine, against a dfsim of the POSIX build and beside the
# native dfcli:
#   run_dfcli_test.sh DFSIM DFCLI DFCLI-EXE EXAMPLES
# The same commands give the same output from both tools (status, its JSON,
# the frame trace but for its clock times); a JSON receipt prints; a refusal,
# bad input and a dead link end with their exit statuses, bad input sending
# nothing; --port with --ini finds the printer through ZORBIKDF_INI; a
# journal dfcli.exe kept prints a key once and is read by the native dfcli;
# a COM port is named as on Windows.
set -u
dfsim=$1 dfcli=$2 exe=$3 examples=$4
work=$(mktemp -d)
sim_pid=""
finish() {
  [ -n "$sim_pid" ] && { kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; }
  rm -rf "$work"
}
trap finish EXIT
[ -x "$dfsim" ] && [ -x "$dfcli" ] || { echo "no dfsim or dfcli in the POSIX build: build it first"; exit 1; }

. "$(dirname "$0")/checks.sh"

start_sim() {
  [ -n "$sim_pid" ] && { kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; }
  rm -f "$work/paper.txt" "$work/received.bin" "$work/sim.out"
  "$dfsim" --tcp 0 --ini 3 --clock 2026-12-22T10:20:00 --paper "$work/paper.txt" --received "$work/received.bin" \
    "$@" >"$work/sim.out" &
  sim_pid=$!
  for _ in $(seq 100); do grep -q '^ready$' "$work/sim.out" 2>/dev/null && break; sleep 0.05; done
  port=$(awk '$1 == "tcp" { print $3 }' "$work/sim.out")
  [ -n "$port" ] || { echo "dfsim did not get ready"; exit 1; }
}
# run NAME TOOL ARG...: the tool's stdout, stderr (CR LF as LF) and status in $work/NAME.*
run() {
  local name=$1 tool=$2
  shift 2
  if [ "$tool" = exe ]; then
    wine "$exe" "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null
  else
    "$dfcli" "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null
  fi
  echo $? >"$work/$name.status"
  sed -i 's/\r$//' "$work/$name.out" "$work/$name.err"
}
status_of() { cat "$work/$1.status"; }
same() { diff -u "$work/$1" "$work/$2"; }
sums() { grep -c 'SUMA PLN' "$work/paper.txt" 2>/dev/null || true; }

start_sim
tcp=127.0.0.1:$port
for tool in exe native; do
  run "status-$tool" $tool --tcp "$tcp" status
  run "json-$tool" $tool --json --tcp "$tcp" status
  run "trace-$tool" $tool --trace --tcp "$tcp" status
  sed -E -i 's/^(trace [^ ]+) [0-9:.]+ /\1 /' "$work/trace-$tool.err"
done
check "status: exit 0" [ "$(status_of status-exe)" = 0 ]
check "status: the native tool's words" same status-native.out status-exe.out
check "--json status: the native tool's document" same json-native.out json-exe.out
check "--json status: JSON" python3 -m json.tool "$work/json-exe.out" >/dev/null
check "--trace: frames on standard error" grep -q '^trace 127.0.0.1:[0-9]* write 7 "\\eP0#s\\e\\\\"' "$work/trace-exe.err"
check "--trace: the native tool's frames" same trace-native.err trace-exe.err

# A JSON receipt, from a Windows path.
run receipt exe --tcp "$tcp" receipt "$(winpath "$examples/receipt.json")"
check "receipt: exit 0" [ "$(status_of receipt)" = 0 ]
check "receipt: the totals" grep -q ': printed, total 20.24, paid 50.00, change 29.76$' "$work/receipt.out"
check "receipt: on the paper" [ "$(sums)" = 1 ]

# Refused by the printer (dfsim has no rate E): 1.
printf '%s' '{"items": [{"name": "KAWA", "quantity": "1", "rate": "E", "price": "9.90"}]}' >"$work/refused.json"
run refused exe --tcp "$tcp" receipt "$(winpath "$work/refused.json")"
check "refusal: exit 1" [ "$(status_of refused)" = 1 ]

# Bad input: 2, and nothing reaches the printer.
start_sim
printf '%s' '{"items": [{"name": "KAWA", "quantity": "1", "rate": "A", "price": 9.90}]}' >"$work/bad.json"
run bad exe --tcp 127.0.0.1:$port receipt "$(winpath "$work/bad.json")"
check "bad input: exit 2" [ "$(status_of bad)" = 2 ]
check "bad input: nothing sent" [ ! -s "$work/received.bin" ]
check "bad input: the reason" grep -q 'price' "$work/bad.err"

# A dead link: 3.  Port 9 on the loopback has no listener here.
run dead exe --tcp 127.0.0.1:9 --read-timeout 300 --write-timeout 300 status
check "dead link: exit 3" [ "$(status_of dead)" = 3 ]

# --port with --ini: the INI file named through ZORBIKDF_INI.
sed -n '/^\[COM3\]/,$p' "$work/sim.out" | grep -v '^ready$' | sed 's/$/\r/' >"$work/till.ini"
run ini exe --port 3 --ini "$(winpath "$work/till.ini")" status
check "--port --ini: exit 0" [ "$(status_of ini)" = 0 ] || sed 's/^/  /' "$work/ini.err" "$work/till.ini"
check "--port --ini: the printer's status" grep -q '^ENQ ' "$work/ini.out"

# The journal: one key twice prints once; the native tool reads the journal.
journal=$work/till.db
for attempt in 1 2; do
  run "key-$attempt" exe --tcp 127.0.0.1:$port --journal "$(winpath "$journal")" receipt \
    "$(winpath "$examples/receipt.json")" --key order-17
  check "--journal: attempt $attempt exit 0" [ "$(status_of "key-$attempt")" = 0 ]
done
check "--journal: printed once" [ "$(sums)" = 1 ]
run show native --journal "$journal" journal show order-17
check "--journal: the native tool reads it" grep -q 'printed' "$work/show.out"

# A COM port by name: wine maps COM5 to dfsim's pseudo-terminal.
kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null
rm -f "$work/sim.out"
"$dfsim" --pty >"$work/sim.out" &
sim_pid=$!
for _ in $(seq 100); do grep -q '^ready$' "$work/sim.out" 2>/dev/null && break; sleep 0.05; done
slave=$(awk '$1 == "pty" { print $2 }' "$work/sim.out")
wine reg add 'HKLM\Software\Wine\Ports' /v COM5 /t REG_SZ /d "$slave" /f >/dev/null 2>&1
mkdir -p "$WINEPREFIX/dosdevices"
ln -sfn "$slave" "$WINEPREFIX/dosdevices/com5"
run com exe --device COM5 status
check "--device COM5: exit 0" [ "$(status_of com)" = 0 ]
check "--device COM5: the printer's name" grep -q '^printer  *COM5$' "$work/com.out"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
