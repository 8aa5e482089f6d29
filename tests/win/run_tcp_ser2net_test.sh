#!/bin/bash
# Runs tcp_ser2net_test.exe under wine against ser2net on 127.0.0.1, whose
# line is a pseudo-terminal served by pty_peer.  ser2net runs under this
# script's own configuration, is restarted when the program asks (through
# files in a directory beside it) and is ended by the process id it was
# started with.  Then every byte the printer received is checked.
# Exit 77 (skipped) when ser2net is not installed.
set -u
peer=$1
exe=$2
ser2net=/usr/sbin/ser2net
if [ ! -x "$ser2net" ]; then
  echo "$ser2net is not installed; scripts/setup.sh installs it"
  exit 77
fi
# Beside the program and named relative to it, so that the Windows program
# finds it on wine's drive of the current directory.
sync=tcp-ser2net.$$
rm -rf "$sync" && mkdir "$sync"
peer_pid=
server_pid=
test_pid=
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
    server_pid=
  fi
}
cleanup() {
  stop_server
  [ -n "$test_pid" ] && kill "$test_pid" 2>/dev/null
  [ -n "$peer_pid" ] && { kill "$peer_pid" 2>/dev/null; wait "$peer_pid" 2>/dev/null; }
  rm -rf "$sync"
}
trap cleanup EXIT

hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }
listening() { grep -qiE "^ *[0-9]+: (0100007F|00000000):$(printf '%04X' "$1") [0-9A-F:]+ 0A " /proc/net/tcp; }
free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    grep -qi ":$(printf '%04X' "$port") " /proc/net/tcp || { echo "$port"; return; }
  done
}

status_q=$'\eP0#s\e\\'
frames=(
  $'\eP3;2$hLINE 1\rLINE 2\r8A\e\\'
  $'\eP1$lBREAD\r2\rA/3.50/7/A5\e\\'
  $'\eP1;1$lBREAD\r2\rA/3.50/7/0.50/9B\e\\'
  $'\eP1;1;1;0;1;0$eK1\rLINE 1\r10/7/0.50/E2\e\\'
)
after_restart=$'\eP3$h80\e\\'
receipt=
for f in "${frames[@]}"; do receipt+=$(hex "$f"); done
{
  echo "$(hex "$status_q") $(hex $'\eP1;0;0;0;0;0;0;0;1/0/0/0/\e\\')"
  echo "${receipt}05 6c"
  echo "$(hex "$after_restart")05 6c"
} > "$sync/script"
"$peer" "$sync/script" "$sync/log" > "$sync/slave" &
peer_pid=$!
for _ in $(seq 50); do [ -s "$sync/slave" ] && break; sleep 0.1; done
slave=$(head -n1 "$sync/slave")
[ -n "$slave" ] || { echo "pty_peer gave no slave path"; exit 1; }

port=$(free_port)
cat > "$sync/ser2net.yaml" <<YAML
%YAML 1.1
---
connection: &printer
  accepter: tcp,127.0.0.1,$port
  connector: serialdev,$slave,9600n81,local
  options:
    kickolduser: true
YAML
start_server() {
  # -n -d: in the foreground, as our child; -u: no lock files.
  "$ser2net" -n -d -u -c "$sync/ser2net.yaml" >>"$sync/ser2net.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 500); do
    listening "$port" && return 0
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.01
  done
  echo "ser2net did not start:"; cat "$sync/ser2net.log"
  return 1
}

start_server || exit 1
wine "$exe" "$port" "$sync" &
test_pid=$!
restarted=no
while kill -0 "$test_pid" 2>/dev/null; do
  if [ "$restarted" = no ] && [ -e "$sync/restart" ]; then
    stop_server
    start_server || exit 1
    touch "$sync/restarted"
    restarted=yes
  fi
  sleep 0.02
done
wait "$test_pid"
rc=$?
test_pid=
[ "$restarted" = yes ] || { echo "FAILED: the program never asked for the restart"; rc=1; }
sleep 0.3
want=18$(hex $'\eP0$e8E\e\\')$(hex "$status_q")${receipt}05$(hex "$after_restart")05
got=$(tr -d ' \n' < "$sync/log" | tr 'A-F' 'a-f')
if [ "$got" != "$want" ]; then
  echo "FAILED: bytes on the line"; echo " want $want"; echo " got  $got"; rc=1
else
  echo "bytes on the line: ok"
fi
exit $rc
