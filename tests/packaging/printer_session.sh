# Shared steps of the packaging tests; sourced.
#   pk_start_dfsim DFSIM ARG...   starts dfsim with --paper into the work
#                                 directory and waits for its "ready" line
#   pk_sold TOTAL                 the virtual paper shows a receipt of TOTAL
#                                 ("9,90"); stops dfsim first
#   pk_fail TEXT                  records a failure
#   pk_has_target BUILD NAME      the build defines the target NAME (tools and
#                                 libraries that are not there yet are not expected)
# The caller's own clean-up goes into pk_cleanup_extra.
set -u
pk_work=$(mktemp -d)
pk_dfsim_pid=""
pk_status=0
pk_cleanup_extra() { :; }
pk_stop_dfsim() {
  if [ -n "$pk_dfsim_pid" ]; then
    kill "$pk_dfsim_pid" 2>/dev/null
    wait "$pk_dfsim_pid" 2>/dev/null
    pk_dfsim_pid=""
  fi
}
pk_cleanup() {
  pk_stop_dfsim
  pk_cleanup_extra
  rm -rf "$pk_work"
}
trap pk_cleanup EXIT

pk_fail() {
  echo "FAILED: $*"
  pk_status=1
}

pk_has_target() {
  cmake --build "$1" --target help 2>/dev/null | grep -qE "(\.\.\. |^)$2(:|\$)"
}

pk_start_dfsim() {
  local dfsim=$1
  shift
  rm -f "$pk_work/paper.txt" "$pk_work/dfsim.out"
  "$dfsim" "$@" --paper "$pk_work/paper.txt" >"$pk_work/dfsim.out" 2>&1 &
  pk_dfsim_pid=$!
  for _ in $(seq 100); do
    grep -q '^ready$' "$pk_work/dfsim.out" 2>/dev/null && return 0
    kill -0 "$pk_dfsim_pid" 2>/dev/null || break
    sleep 0.05
  done
  cat "$pk_work/dfsim.out"
  echo "dfsim did not get ready"
  exit 1
}

pk_sold() {
  local total=$1
  sleep 0.2
  pk_stop_dfsim
  if grep -Eq "^SUMA PLN +$total\$" "$pk_work/paper.txt"; then
    echo "receipt of $total on the virtual paper: ok"
  else
    pk_fail "no receipt of $total on the virtual paper"
    cat "$pk_work/paper.txt"
  fi
}
