# zdfd, the print service, on two printers of its own: one receipt posted
# with curl, the same key again (nothing sent), and the outcome the journal
# keeps.
echo "== zdfd, the print service"
demo_start_dfsim service-kasa1 --tcp 0 --header "SKLEP U ZORBIKA"
demo_kasa1_pid=$demo_dfsim_pid demo_kasa1_port=$demo_port
demo_start_dfsim service-kasa2 --tcp 0
cat >"$demo_work/zdfd.toml" <<TOML
listen = "127.0.0.1:0"
journal = "service-journal.db"

[[printer]]
id = "kasa1"
tcp = "127.0.0.1:$demo_kasa1_port"

[[printer]]
id = "kasa2"
tcp = "127.0.0.1:$demo_port"
TOML
"$demo_build/bin/zdfd" --config "$demo_work/zdfd.toml" 2>"$demo_work/zdfd.log" &
demo_zdfd_pid=$!
demo_zdfd_port=""
for _ in $(seq 100); do
  demo_zdfd_port=$(sed -n 's/^listening 127\.0\.0\.1:\([0-9]*\) .*/\1/p' "$demo_work/zdfd.log")
  [ -n "$demo_zdfd_port" ] && break
  kill -0 "$demo_zdfd_pid" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$demo_zdfd_port" ]; then
  cat "$demo_work/zdfd.log"
  echo "zdfd did not start" >&2
  demo_status=1
else
  demo_url=http://127.0.0.1:$demo_zdfd_port
  for attempt in first again; do
    echo "\$ curl -X POST -H 'Idempotency-Key: order-18' --data-binary @examples/receipt.json $demo_url/v1/printers/kasa1/receipts"
    curl -sS --max-time 30 -X POST -H 'Idempotency-Key: order-18' -H 'Content-Type: application/json' \
      --data-binary @examples/receipt.json "$demo_url/v1/printers/kasa1/receipts" || demo_status=1
  done
  echo "\$ curl $demo_url/v1/printers/kasa1/receipts/order-18"
  curl -sS --max-time 30 "$demo_url/v1/printers/kasa1/receipts/order-18" |
    /usr/bin/python3 -c 'import json, sys; e = json.load(sys.stdin); print(e["key"], e["state"], e["total"])' ||
    demo_status=1
fi
kill "$demo_zdfd_pid" 2>/dev/null || true
wait "$demo_zdfd_pid" 2>/dev/null || true
kill "$demo_kasa1_pid" 2>/dev/null || true
wait "$demo_kasa1_pid" 2>/dev/null || true
demo_stop_dfsim
demo_paper service-kasa1
