# dfcli against a printer of its own, reached over TCP: its status, the
# receipt of examples/receipt.json and the daily report; then what the
# journal of the step before holds.
echo "== dfcli"
demo_start_dfsim dfcli --tcp 0 --header "SKLEP U ZORBIKA"
for command in "status" "receipt examples/receipt.json" "report daily"; do
  echo "\$ dfcli --tcp 127.0.0.1:$demo_port $command"
  # shellcheck disable=SC2086 # each command is its words
  "$demo_build/bin/dfcli" --tcp "127.0.0.1:$demo_port" $command || demo_status=1
done
demo_stop_dfsim
demo_paper dfcli
echo "\$ dfcli journal list --journal receipts.db"
(cd "$demo_work" && "$demo_build/bin/dfcli" journal list --journal receipts.db) || demo_status=1
