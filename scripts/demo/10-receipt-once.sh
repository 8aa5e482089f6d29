# The handle interface and the receipt journal: examples/receipt_once prints
# a receipt under a key on a printer on a pseudo-terminal (COM1 of a
# ZORBIKDF.INI that dfsim writes), then is asked for the same key again and
# sends nothing.  The paper shows the receipt once.
echo "== examples/receipt_once: a receipt through zdf.h, kept in a receipt journal"
demo_start_dfsim till --pty --ini 1 --ini-out "$demo_work/ZORBIKDF.INI" \
  --header "SKLEP U ZORBIKA|ul. Testowa 1, Warszawa"
for attempt in first again; do
  echo "\$ receipt_once 1 receipts.db order-17    # $attempt"
  (cd "$demo_work" && "$demo_build/examples/receipt_once" 1 receipts.db order-17) || demo_status=1
done
demo_stop_dfsim
demo_paper till
