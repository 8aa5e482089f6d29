#!/bin/bash
# dfsim.exe under wine, against dfcli.exe and the native dfcli, and beside
# the native dfsim as its oracle:
#   run_dfsim_test.sh DFSIM-EXE DFCLI-EXE DFSIM DFCLI EXAMPLES
# Over TCP on 127.0.0.1 both tools see the printer the native dfsim is (the
# same status, the same JSON); a JSON receipt leaves the same paper and the
# same received bytes (LF only, no CR); the INI file it writes leads
# dfcli.exe to it; a refusal ends dfcli.exe with 1;
# dfsim.exe's own exit statuses and messages for a wrong command line, a pty
# asked of Windows and a COM port that is not there; Ctrl+C, sent or typed on
# its console, ends it with 0.
# Over a COM port: wine maps COM5 and COM6 to the two ends of a null-modem
# cable, dfsim.exe serves COM5, the native dfcli and dfcli.exe use the other
# end.
set -u
sim_exe=$1 cli_exe=$2 dfsim=$3 dfcli=$4 examples=$5
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
exe_pid="" native_pid="" modem_pid=""
# wine starts slowly, the more so on a busy machine: a generous bound.
ready_bound=120
: "${WINEPREFIX:?the wine prefix of the Windows tests}"

# stop PID [GROUP]: ends a process (a process group that setsid made for it)
# with SIGINT, after a bound with SIGKILL; its exit status in $stopped.
stop() {
  local pid=$1 target=$1
  [ "${2:-}" = group ] && target=-$1
  kill -INT -- "$target" 2>/dev/null
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && kill -KILL -- "$target" 2>/dev/null
  wait "$pid" 2>/dev/null
  stopped=$?
}
finish() {
  [ -n "$exe_pid" ] && stop "$exe_pid" group
  [ -n "$native_pid" ] && stop "$native_pid"
  # A script's background job ignores SIGINT; the cable ends on SIGTERM.
  [ -n "$modem_pid" ] && { kill "$modem_pid" 2>/dev/null; wait "$modem_pid" 2>/dev/null; }
  rm -f "$WINEPREFIX/dosdevices/com6"
  rm -rf "$work"
}
trap finish EXIT
[ -x "$dfsim" ] && [ -x "$dfcli" ] || { echo "no dfsim or dfcli in the POSIX build: build it first"; exit 1; }

. "$(dirname "$0")/checks.sh"
no_cr() { ! grep -q $'\r' "$@"; }
same() { cmp "$1" "$2" || diff -u "$1" "$2"; }

# await_ready OUT PID BOUND: waits for the line "ready" in OUT while PID lives.
await_ready() {
  local out=$1 pid=$2 tenths=$(($3 * 10))
  for _ in $(seq "$tenths"); do
    grep -q '^ready$' "$out" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# start_exe NAME ARG...: dfsim.exe in a process group of its own (wine runs
# it as a child of its start.exe, and SIGINT reaches both), its output in
# $work/NAME.*; its port in $port.
start_exe() {
  local name=$1
  shift
  [ -n "$exe_pid" ] && stop "$exe_pid" group
  rm -f "$work/$name".*
  setsid wine "$sim_exe" "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null &
  exe_pid=$!
  await_ready "$work/$name.out" "$exe_pid" "$ready_bound" ||
    { echo "dfsim.exe did not get ready within $ready_bound s:"; cat "$work/$name.err"; exit 1; }
  port=$(awk '$1 == "tcp" { print $3 }' "$work/$name.out")
}
stop_exe() { stop "$exe_pid" group; exe_pid=""; }
start_native() {
  local name=$1
  shift
  [ -n "$native_pid" ] && stop "$native_pid"
  rm -f "$work/$name".*
  "$dfsim" "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null &
  native_pid=$!
  await_ready "$work/$name.out" "$native_pid" 10 || { echo "dfsim did not get ready"; exit 1; }
  native_port=$(awk '$1 == "tcp" { print $3 }' "$work/$name.out")
}
stop_native() { stop "$native_pid"; native_pid=""; }
# run NAME TOOL ARG...: the tool's stdout, stderr and status in $work/NAME.*;
# TOOL is exe (dfcli.exe, whose CR LF become LF) or native.
run() {
  local name=$1 tool=$2
  shift 2
  if [ "$tool" = exe ]; then
    wine "$cli_exe" "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null
    echo $? >"$work/$name.status"
    sed -i 's/\r$//' "$work/$name.out" "$work/$name.err"
  else
    "$dfcli" "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null
    echo $? >"$work/$name.status"
  fi
}
status_of() { cat "$work/$1.status"; }
# unport FILE PORT: FILE with the port number replaced, so that two printers' words compare.
unport() { sed "s/\b$2\b/PORT/g" "$work/$1" >"$work/$1.unported"; }
sim=(--clock 2026-12-22T10:20:00)

# The printer over TCP, as the native dfsim is.
start_exe exe-sim --tcp 0 --ini 3 --ini-out "$(winpath "$work/exe.ini")" "${sim[@]}"
start_native native-sim --tcp 0 --ini 3 "${sim[@]}"
check "announcement: a TCP port" [ -n "$port" ]
check "announcement: no CR" no_cr "$work/exe-sim.out"
unport exe-sim.out "$port"
unport native-sim.out "$native_port"
check "announcement: the native dfsim's lines and INI section" same "$work/native-sim.out.unported" \
  "$work/exe-sim.out.unported"
for form in status json; do
  flags=()
  [ $form = json ] && flags=(--json)
  run "$form-exe-sim" native "${flags[@]}" --tcp "127.0.0.1:$port" status
  run "$form-native-sim" native "${flags[@]}" --tcp "127.0.0.1:$native_port" status
  run "$form-exe-both" exe "${flags[@]}" --tcp "127.0.0.1:$port" status
  check "$form: exit 0" [ "$(status_of "$form-exe-sim")/$(status_of "$form-exe-both")" = 0/0 ]
  for name in "$form-exe-sim.out:$port" "$form-native-sim.out:$native_port" "$form-exe-both.out:$port"; do
    unport "${name%:*}" "${name##*:}"
  done
  check "$form: dfsim.exe answers as the native dfsim" same "$work/$form-native-sim.out.unported" \
    "$work/$form-exe-sim.out.unported"
  check "$form: dfcli.exe against dfsim.exe, as the native pair" same "$work/$form-native-sim.out.unported" \
    "$work/$form-exe-both.out.unported"
done
check "--json status: JSON" python3 -m json.tool "$work/json-exe-both.out" >/dev/null
# The INI file it writes leads dfcli.exe to it through ZORBIKDF_INI.
run ini exe --port 3 --ini "$(winpath "$work/exe.ini")" status
check "--ini-out: dfcli.exe --port 3 finds it" [ "$(status_of ini)" = 0 ]
check "--ini-out: the printer's status" grep -q '^ENQ ' "$work/ini.out"

# A JSON receipt from dfcli.exe; the same from the native dfcli to the native
# dfsim: the same paper, byte for byte, and the same bytes received.
start_exe receipt-sim --tcp 0 "${sim[@]}" --paper "$(winpath "$work/exe-paper.txt")" \
  --received "$(winpath "$work/exe-received.bin")"
start_native native-receipt-sim --tcp 0 "${sim[@]}" --paper "$work/native-paper.txt" \
  --received "$work/native-received.bin"
run receipt exe --tcp "127.0.0.1:$port" receipt "$(winpath "$examples/receipt.json")"
run native-receipt native --tcp "127.0.0.1:$native_port" receipt "$examples/receipt.json"
check "receipt: exit 0" [ "$(status_of receipt)" = 0 ]
check "receipt: the totals" grep -q ': printed, total 20.24, paid 50.00, change 29.76$' "$work/receipt.out"
# Refused by the printer (it has no rate E): dfcli.exe ends with 1.
printf '%s' '{"items": [{"name": "KAWA", "quantity": "1", "rate": "E", "price": "9.90"}]}' >"$work/refused.json"
run refused exe --tcp "127.0.0.1:$port" receipt "$(winpath "$work/refused.json")"
check "refusal: exit 1" [ "$(status_of refused)" = 1 ]
run native-refused native --tcp "127.0.0.1:$native_port" receipt "$work/refused.json"
stop_exe
check "Ctrl+C: dfsim.exe ends with 0" [ "$stopped" = 0 ]
stop_native
check "paper: one receipt" [ "$(grep -c 'SUMA PLN' "$work/exe-paper.txt")" = 1 ]
check "paper: no CR" no_cr "$work/exe-paper.txt"
check "paper: the native dfsim's, byte for byte" same "$work/native-paper.txt" "$work/exe-paper.txt"
check "received: the native dfsim's, byte for byte" same "$work/native-received.bin" "$work/exe-received.bin"

# Ctrl+C typed on its console, as a developer ends it.
timeout "$ready_bound" "$here/on_console.py" --interrupt-after ready wine "$sim_exe" --tcp 0 >"$work/console.txt"
check "Ctrl+C on its console: exit 0" [ $? = 0 ]
check "Ctrl+C on its console: it was ready" grep -q '^ready' "$work/console.txt"

# dfsim.exe's own statuses: 2 for a wrong command line, 1 for a link that
# cannot be set up, each with its reason; --version as on POSIX.
sim_run() {
  local name=$1
  shift
  timeout "$ready_bound" wine "$sim_exe" "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null
  echo $? >"$work/$name.status"
}
sim_run version --version
check "--version: exit 0" [ "$(status_of version)" = 0 ]
"$dfsim" --version >"$work/native-version.out"
check "--version: the native dfsim's line, LF only" same "$work/native-version.out" "$work/version.out"
sim_run nothing
check "no link: exit 2" [ "$(status_of nothing)" = 2 ]
check "no link: the reason" grep -q 'give --pty, --tcp PORT or both (on Windows --com NAME' "$work/nothing.err"
sim_run pty --pty
check "--pty: exit 1" [ "$(status_of pty)" = 1 ]
check "--pty: the reason" grep -q 'a pty needs a POSIX system; on Windows give --com NAME' "$work/pty.err"
rm -f "$WINEPREFIX/dosdevices/com6"
sim_run absent --com COM6
check "absent COM port: exit 1" [ "$(status_of absent)" = 1 ]
check "absent COM port: named" grep -q '^dfsim: COM6: ' "$work/absent.err"
sim_run com-ini --com COM5 --ini 3
check "--ini with --com alone: exit 2" [ "$(status_of com-ini)" = 2 ]
check "--ini with --com alone: the reason" grep -q -- '--ini needs --pty or --tcp' "$work/com-ini.err"

# A COM port: COM5 and COM6 are the two ends of a null-modem cable.
"$here/null_modem.py" >"$work/modem.out" &
modem_pid=$!
for _ in $(seq 100); do [ "$(wc -l <"$work/modem.out")" = 2 ] && break; sleep 0.05; done
first=$(sed -n 1p "$work/modem.out") second=$(sed -n 2p "$work/modem.out")
[ -n "$second" ] || { echo "null_modem.py gave no ports"; exit 1; }
wine reg add 'HKLM\Software\Wine\Ports' /v COM5 /t REG_SZ /d "$first" /f >/dev/null 2>&1
wine reg add 'HKLM\Software\Wine\Ports' /v COM6 /t REG_SZ /d "$second" /f >/dev/null 2>&1
mkdir -p "$WINEPREFIX/dosdevices"
ln -sfn "$first" "$WINEPREFIX/dosdevices/com5"
ln -sfn "$second" "$WINEPREFIX/dosdevices/com6"
start_exe com-sim --com COM5 "${sim[@]}" --paper "$(winpath "$work/com-paper.txt")"
check "--com: announced" grep -qx 'com COM5' "$work/com-sim.out"
run com-status native --device "$second" status
check "COM port, native dfcli: exit 0" [ "$(status_of com-status)" = 0 ]
sed 1d "$work/com-status.out" >"$work/com-status.rest"
sed 1d "$work/status-native-sim.out" >"$work/tcp-status.rest"
check "COM port, native dfcli: the status it gives over TCP" same "$work/tcp-status.rest" "$work/com-status.rest"
run com-receipt exe --device COM6 receipt "$(winpath "$examples/receipt.json")"
check "COM port, dfcli.exe: exit 0" [ "$(status_of com-receipt)" = 0 ]
check "COM port, dfcli.exe: printed" grep -q ': printed, total 20.24' "$work/com-receipt.out"
stop_exe
check "COM port: one receipt on the paper" [ "$(grep -c 'SUMA PLN' "$work/com-paper.txt")" = 1 ]

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
