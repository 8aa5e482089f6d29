# Shared steps of the Windows form's serial tests; sourced by run_*_test.sh.
#   zdf_run_on_pty PEER EXE SCRIPT  starts PEER (pty_peer) with SCRIPT, maps COM5
#                                   to its pseudo-terminal, runs EXE under wine
#   zdf_check_wire WANT             compares the bytes the DLL wrote with WANT (hex)
# Scripts build SCRIPT with lines "REQUEST-HEX REPLY-HEX" using hex and frame.
set -u
esc=$'\x1b'
cr=$'\r'
status_q="${esc}P0#s${esc}\\"
status_reply="${esc}P1;0;0;0;0;0;0;0;1/0/0/0/${esc}\\"
# What DfConnect writes: CAN, the cancel "0$e" and the status query.
connect_bytes=18$(printf '%s' "${esc}P0\$e8E${esc}\\${status_q}" | od -An -v -tx1 | tr -d ' \n')

zdf_work=$(mktemp -d)
zdf_peer_pid=""
zdf_rc=0
trap '[ -n "$zdf_peer_pid" ] && { kill "$zdf_peer_pid" 2>/dev/null; wait "$zdf_peer_pid" 2>/dev/null; }; rm -rf "$zdf_work"' EXIT

hex() { printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n'; }

# ESC 'P', the payload, 0xFF XOR its bytes in two upper-case hex digits, ESC '\'.
frame() {
  local sum=255 b
  for b in $(printf '%s' "$1" | od -An -v -tu1); do sum=$((sum ^ b)); done
  printf '%s%02X%s' "${esc}P$1" "$sum" "${esc}\\"
}

zdf_run_on_pty() {
  local peer=$1 exe=$2 script=$3 slave
  "$peer" "$script" "$zdf_work/log" > "$zdf_work/slave" &
  zdf_peer_pid=$!
  for _ in $(seq 50); do [ -s "$zdf_work/slave" ] && break; sleep 0.1; done
  slave=$(head -n1 "$zdf_work/slave")
  [ -n "$slave" ] || { echo "pty_peer gave no slave path"; exit 1; }
  wine reg add 'HKLM\Software\Wine\Ports' /v COM5 /t REG_SZ /d "$slave" /f >/dev/null 2>&1
  mkdir -p "$WINEPREFIX/dosdevices"
  ln -sfn "$slave" "$WINEPREFIX/dosdevices/com5"
  rm -f "$WINEPREFIX/dosdevices/com6"
  wine "$exe"
  zdf_rc=$?
  # The peer logs what it read a moment after the program ends; on a busy
  # machine that moment is longer, so wait until the log stops growing.
  local size=-1 now
  for _ in $(seq 30); do
    sleep 0.1
    now=$(wc -c < "$zdf_work/log" 2>/dev/null || echo 0)
    [ "$now" = "$size" ] && [ "$now" != 0 ] && break
    size=$now
  done
}

zdf_check_wire() {
  local want got
  want=$(printf '%s' "$1" | tr 'A-F' 'a-f')
  got=$(tr -d ' \n' < "$zdf_work/log" | tr 'A-F' 'a-f')
  if [ "$got" != "$want" ]; then
    echo "FAILED: bytes on the wire"; echo " want $want"; echo " got  $got"; zdf_rc=1
  else
    echo "bytes on the wire: ok"
  fi
  exit $zdf_rc
}
