#!/bin/bash
# Runs the Windows form's ser2net test: starts ser2net on 127.0.0.1 under this
# script's own configuration (every connection passed on to the server inside
# the test program), runs the test program under wine, restarts ser2net when
# the program asks, and ends ser2net by the process id it was started with.
# Exit 77 (skipped) when ser2net is not installed.
set -u
exe=$1
ser2net=/usr/sbin/ser2net
if [ ! -x "$ser2net" ]; then
  echo "$ser2net is not installed; scripts/setup.sh installs it"
  exit 77
fi

listening() { grep -qiE "^ *[0-9]+: (0100007F|00000000):$(printf '%04X' "$1") [0-9A-F:]+ 0A " /proc/net/tcp; }
in_use() { grep -qi ":$(printf '%04X' "$1") " /proc/net/tcp; }
free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    in_use "$port" || { echo "$port"; return; }
  done
}

server_port=$(free_port)
peer_port=$(free_port)
while [ "$peer_port" = "$server_port" ]; do peer_port=$(free_port); done
# A directory beside the test program, named relative to it, so that the
# Windows program finds it on wine's drive of the current directory.
sync_dir=ser2net-sync.$$
rm -rf "$sync_dir" && mkdir "$sync_dir"
config=$sync_dir/ser2net.yaml
cat >"$config" <<YAML
%YAML 1.1
---
connection: &printer
  accepter: tcp,127.0.0.1,$server_port
  connector: tcp,127.0.0.1,$peer_port
YAML

pid=
start_server() {
  "$ser2net" -n -d -u -c "$config" >>"$sync_dir/ser2net.log" 2>&1 &
  pid=$!
  for _ in $(seq 500); do
    listening "$server_port" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  echo "ser2net did not start:"; cat "$sync_dir/ser2net.log"
  return 1
}
stop_server() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=
  fi
}
test_pid=
cleanup() {
  stop_server
  [ -n "$test_pid" ] && kill "$test_pid" 2>/dev/null
  rm -rf "$sync_dir"
}
trap cleanup EXIT

start_server || exit 1
wine "$exe" ser2net "$server_port" "$peer_port" "$sync_dir" &
test_pid=$!
restarted=no
while kill -0 "$test_pid" 2>/dev/null; do
  if [ "$restarted" = no ] && [ -e "$sync_dir/restart" ]; then
    stop_server
    start_server || exit 1
    touch "$sync_dir/restarted"
    restarted=yes
  fi
  sleep 0.02
done
wait "$test_pid"
status=$?
test_pid=
if [ "$restarted" = no ]; then
  echo "the test program never asked for the restart"
  status=1
fi
exit $status
