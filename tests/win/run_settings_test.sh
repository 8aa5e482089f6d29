#!/bin/bash
# Runs settings_test.exe under wine with COM5 mapped to a pseudo-terminal
# served by pty_peer, then checks every byte the DLL wrote.
set -u
peer=$1
exe=$2
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT
hex() { printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n'; }
esc=$'\x1b'
cr=$'\r'
# ESC 'P', the payload, 0xFF XOR its bytes in two upper-case hex digits, ESC '\'.
frame() {
  local sum=255 b
  for b in $(printf '%s' "$1" | od -An -v -tu1); do sum=$((sum ^ b)); done
  printf '%s%02X%s' "${esc}P$1" "$sum" "${esc}\\"
}
status_q="${esc}P0#s${esc}\\"
identity_q="${esc}P#v${esc}\\"
clock_q="${esc}P#c${esc}\\"
mode_f=$(frame "2#e")
{
  echo "$(hex "$status_q") $(hex "${esc}P1;0;0;0;0;0;0;0;1/0/0/0/${esc}\\")"
  echo "$(hex "$identity_q") $(hex "${esc}P1#vABC/1.23${esc}\\")"
  echo "$(hex "$clock_q") $(hex "${esc}P1#c4;7;15;9;5;${esc}\\")"
  echo "$(hex "$status_q") $(hex "${esc}P1#sX1;2;3;4;5;6;7;8;9/22.00/17/0.29/4.35/-1.5/ABCDEFGHIJK5${esc}\\")"
  echo "$(hex "$mode_f") $(hex "${esc}P7#eZAB${esc}\\")"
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
want=$(hex $'\x18')$(hex "$(frame '0$e')")$(hex "$status_q")
want+=$(hex "$(frame '2;1;1$p22.00/7.00/')")
want+=$(hex "$(frame '100;12;31;23;59;0$t')")
want+=$(hex "$(frame "0\$n1234567890ABC$cr")")
want+=$(hex "$(frame "9\$uABC${cr}01234567${cr}${cr}")")
want+=$(hex "${esc}P2\$dHELLO${esc}\\")
want+=$(hex "$identity_q")$(hex "$clock_q")$(hex "$status_q")$(hex "$mode_f")
got=$(tr -d ' \n' < "$work/log" | tr 'A-F' 'a-f')
if [ "$got" != "$want" ]; then
  echo "FAILED: bytes on the wire"; echo " want $want"; echo " got  $got"; rc=1
else
  echo "bytes on the wire: ok"
fi
exit $rc
