#!/bin/bash
# Runs serial_test.exe under wine with COM5 mapped to a pseudo-terminal served
# by pty_peer, then checks every byte the DLL wrote.
set -u
peer=$1
exe=$2
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT
hex() { printf '%s' "$1" | od -v -An -tx1 | tr -d ' \n'; }
esc=$'\x1b'
status_q="${esc}P0#s${esc}\\"
error_q="${esc}P0#n${esc}\\"
{
  echo "$(hex "$status_q") $(hex "${esc}P1;0;0;0;0;0;0;0;1/0/0/0/${esc}\\")"
  echo "05 6c"
  echo "$(hex "$error_q") $(hex "${esc}P1#N12;${esc}\\")"
} > "$work/script"
"$peer" "$work/script" "$work/log" > "$work/slave" &
pid=$!
for _ in $(seq 50); do [ -s "$work/slave" ] && break; sleep 0.1; done
slave=$(head -n1 "$work/slave")
[ -n "$slave" ] || { echo "pty_peer gave no slave path"; exit 1; }
wine reg add 'HKLM\Software\Wine\Ports' /v COM5 /t REG_SZ /d "$slave" /f >/dev/null 2>&1
mkdir -p "$WINEPREFIX/dosdevices"
ln -sfn "$slave" "$WINEPREFIX/dosdevices/com5"
rm -f "$WINEPREFIX/dosdevices/com6"
wine "$exe"
rc=$?
sleep 0.3
want=$(hex $'\x18')$(hex "${esc}P0\$e8E${esc}\\")$(hex "$status_q")05$(hex "$error_q")05
got=$(tr -d ' \n' < "$work/log" | tr 'A-F' 'a-f')
if [ "$got" != "$want" ]; then
  echo "FAILED: bytes on the wire"; echo " want $want"; echo " got  $got"; rc=1
else
  echo "bytes on the wire: ok"
fi
exit $rc
