#!/bin/bash
# The receipt journal's test under wine, against dfsims of the POSIX build:
#   run_journal_test.sh DFSIM EXE
# The program starts and stops its dfsims itself; this script gives them a
# scratch directory and afterwards stops, by the pid each one left there,
# any that a failed run left running.
set -u
dfsim=$1 exe=$2
[ -x "$dfsim" ] || { echo "no dfsim at $dfsim: build the POSIX form first"; exit 1; }
work=$(mktemp -d)
finish() {
  for pidfile in "$work"/dfsim-*/dfsim.pid; do
    [ -f "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null
  done
  rm -rf "$work"
}
trap finish EXIT
wine "$exe" "$dfsim" "$work"
