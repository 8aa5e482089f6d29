#!/bin/bash
# The Windows form's end-to-end test under wine against a native dfsim.
#   run_win_e2e_test.sh DFSIM EXE pty|tcp|tcp-env
# pty: wine maps COM5 to dfsim's pseudo-terminal.  tcp: ZORBIKDF.INI in the
# prefix's Windows directory makes COM6 a TCP link to dfsim.  tcp-env: the
# file ZORBIKDF_INI names (relative to the program's current directory) does,
# while the Windows directory's sends COM6 to a port nobody listens on.  The
# program gets
# the COM number, and for tcp also dfsim's TCP port.  Afterwards the virtual
# paper must show the receipt.
set -u
dfsim=$1 exe=$2 link=$3
work=$(mktemp -d)
dfsim_pid=""
ini=""
finish() {
  [ -n "$dfsim_pid" ] && { kill "$dfsim_pid" 2>/dev/null; wait "$dfsim_pid" 2>/dev/null; }
  [ -n "$ini" ] && rm -f "$ini"
  rm -rf "$work"
}
trap finish EXIT
[ -x "$dfsim" ] || { echo "no dfsim at $dfsim: build the POSIX form first"; exit 1; }

if [ "$link" = pty ]; then
  "$dfsim" --pty --clock 2026-12-22T10:20:00 --paper "$work/paper.txt" >"$work/out" &
else
  "$dfsim" --tcp 0 --ini 6 --clock 2026-12-22T10:20:00 --paper "$work/paper.txt" >"$work/out" &
fi
dfsim_pid=$!
for _ in $(seq 100); do grep -q '^ready$' "$work/out" 2>/dev/null && break; sleep 0.05; done
grep -q '^ready$' "$work/out" || { echo "dfsim did not get ready"; exit 1; }

if [ "$link" = pty ]; then
  slave=$(awk '$1 == "pty" {print $2}' "$work/out")
  wine reg add 'HKLM\Software\Wine\Ports' /v COM5 /t REG_SZ /d "$slave" /f >/dev/null 2>&1
  mkdir -p "$WINEPREFIX/dosdevices"
  ln -sfn "$slave" "$WINEPREFIX/dosdevices/com5"
  port=5
else
  ini="$WINEPREFIX/drive_c/windows/ZORBIKDF.INI"
  section=$(sed -n '/^\[COM6\]/,$p' "$work/out" | grep -v '^ready$' | sed 's/$/\r/')
  if [ "$link" = tcp-env ]; then
    printf '%s\n' "$section" > "$work/till.ini"
    printf '%s\n' "$section" | sed 's/^RemComTCPPort=.*/RemComTCPPort=9\r/' > "$ini"
    export ZORBIKDF_INI=till.ini
    cd "$work"
  else
    printf '%s\n' "$section" > "$ini"
  fi
  port=6
fi
tcp_port=$(awk '$1 == "tcp" {print $3}' "$work/out")

wine "$exe" "$port" $tcp_port
rc=$?
sleep 0.2
if ! grep -q '^SUMA PLN                            9,95$' "$work/paper.txt"; then
  echo "FAILED: the receipt is not on the virtual paper"
  cat "$work/paper.txt"
  rc=1
fi
exit $rc
