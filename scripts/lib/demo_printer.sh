# The demo's virtual printers; sourced by scripts/demo.sh, which sets
# demo_dfsim (the program) and demo_work (the scratch directory).
#   demo_start_dfsim NAME ARG...  starts dfsim with ARGs, its paper in
#                                 $demo_work/NAME-paper.txt, and waits (at
#                                 most 5 s) for its "ready" line; its TCP
#                                 port, for --tcp 0, is then in demo_port
#   demo_stop_dfsim               stops the printer started last
#   demo_paper NAME               shows that printer's paper
demo_dfsim_pid=""
demo_port=""
demo_start_dfsim() {
  local name=$1
  shift
  "$demo_dfsim" "$@" --paper "$demo_work/$name-paper.txt" >"$demo_work/$name-dfsim.out" 2>&1 &
  demo_dfsim_pid=$!
  for _ in $(seq 100); do
    grep -qx ready "$demo_work/$name-dfsim.out" && break
    kill -0 "$demo_dfsim_pid" 2>/dev/null || break
    sleep 0.05
  done
  grep -qx ready "$demo_work/$name-dfsim.out" || { cat "$demo_work/$name-dfsim.out"; echo "dfsim did not get ready" >&2; exit 1; }
  demo_port=$(sed -n 's/^tcp 127\.0\.0\.1 //p' "$demo_work/$name-dfsim.out")
}
demo_stop_dfsim() {
  if [ -n "$demo_dfsim_pid" ]; then
    kill "$demo_dfsim_pid" 2>/dev/null || true
    wait "$demo_dfsim_pid" 2>/dev/null || true
    demo_dfsim_pid=""
  fi
}
demo_paper() {
  echo "== the virtual paper of the printer '$1'"
  cat "$demo_work/$1-paper.txt"
}
