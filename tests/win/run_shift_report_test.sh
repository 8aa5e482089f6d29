#!/bin/bash
# Runs shift_report_test.exe under wine with COM5 mapped to a pseudo-terminal
# served by pty_peer, then checks that only the connection exchange and the
# one readable report reached the printer.
set -u
peer=$1
exe=$2
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT
hex() { printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n'; }
esc=$'\x1b'
cr=$'\r'
status_q="${esc}P0#s${esc}\\"
echo "$(hex "$status_q") $(hex "${esc}P1;0;0;0;0;0;0;0;1/0/0/0/${esc}\\")" > "$work/script"
"$peer" "$work/script" "$work/log" > "$work/slave" &
pid=$!
for _ in $(seq 50); do [ -s "$work/slave" ] && break; sleep 0.1; done
slave=$(head -n1 "$work/slave")
[ -n "$slave" ] || { echo "pty_peer gave no slave path"; exit 1; }
wine reg add 'HKLM\Software\Wine\Ports' /v COM5 /t REG_SZ /d "$slave" /f >/dev/null 2>&1
mkdir -p "$WINEPREFIX/dosdevices"
ln -sfn "$slave" "$WINEPREFIX/dosdevices/com5"
wine "$exe"
rc=$?
sleep 0.3
report="0;0;0#f"
for _ in $(seq 20); do report+="$cr"; done
for _ in $(seq 23); do report+="0/"; done
report+="$cr$cr$cr"
want=$(hex $'\x18')$(hex "${esc}P0\$e8E${esc}\\")$(hex "$status_q")$(hex "${esc}P${report}98${esc}\\")
got=$(tr -d ' \n' < "$work/log" | tr 'A-F' 'a-f')
if [ "$got" != "$want" ]; then
  echo "FAILED: bytes on the wire"; echo " want $want"; echo " got  $got"; rc=1
else
  echo "bytes on the wire: ok"
fi
exit $rc
