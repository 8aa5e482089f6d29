#!/bin/bash
# Runs receipt_test.exe under wine with COM5 mapped to a pseudo-terminal
# served by pty_peer, then checks every byte the DLL wrote.
set -u
peer=$1
exe=$2
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT
hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }
status_q=$'\eP0#s\e\\'
# The frames of the two receipts and the card slip, in the order sent.
frames=(
  $'\eP3;2$hLINE 1\rLINE 2\r8A\e\\'
  $'\eP1$lBREAD\r2\rA/3.50/7/A5\e\\'
  $'\eP1;1$lBREAD\r2\rA/3.50/7/0.50/9B\e\\'
  $'\eP1;1;1;0;1;0$eK1\rLINE 1\r10/7/0.50/E2\e\\'
  $'\eP1;2#g01\r00005\r000000000123\rSHOP\rT0000001\rCARD\r************1234\r12\r09\r\r123.45/FC\e\\'
  $'\eP3$h80\e\\'
  $'\eP1$lMILK\r1\rB/42949671.9/2.50/D5\e\\'
  $'\eP1;0;0;0;1;0;0;0;0;0;0$xK1\rLINE 1\r\r\r\r\rA\rB\rC\r10/10/2.50/0.00/0.00/0.00/0.00/0.00/0.00/8d\e\\'
)
{
  echo "$(hex "$status_q") $(hex $'\eP1;0;0;0;0;0;0;0;1/0/0/0/\e\\')"
  echo "$(hex "${frames[7]}")05 6c"
} > "$work/script"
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
want=18$(hex $'\eP0$e8E\e\\')$(hex "$status_q")
for f in "${frames[@]}"; do want+=$(hex "$f"); done
want+=05
got=$(tr -d ' \n' < "$work/log" | tr 'A-F' 'a-f')
if [ "$got" != "$want" ]; then
  echo "FAILED: bytes on the wire"; echo " want $want"; echo " got  $got"; rc=1
else
  echo "bytes on the wire: ok"
fi
exit $rc
