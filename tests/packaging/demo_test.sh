#!/bin/bash
# The demo as a newcomer runs it, checked by what it shows:
#   demo_test.sh SOURCE BUILD
# scripts/demo.sh with ZDF_DEMO_BUILD=BUILD: its set-up step says a word, it
# shows how far the build got, examples/receipt_once prints its receipt and,
# asked again under the same key, sends nothing; the till's virtual paper
# holds that receipt once, with its Polish texts; dfcli prints its receipt and
# lists the journal's; zdfd prints a receipt posted with curl once.
source=$1 build=$2
. "$(dirname "$0")/printer_session.sh"
out=$pk_work/demo.out
ZDF_DEMO_BUILD=$build bash "$source/scripts/demo.sh" >"$out" 2>&1 || { cat "$out"; pk_fail "the demo ended with status $?"; }
expect_line() {  # REGEX WHAT
  grep -qE "$1" "$out" || pk_fail "the demo does not show $2"
}
expect_line '^setup: ' "a word from its set-up step"
expect_line '^building: +100%$' "its build's progress"
expect_line '^printed$' "the receipt printed"
expect_line '^already printed under order-17: nothing sent$' "the second attempt sending nothing"
# The till's paper: from its heading to the next.
paper=$(sed -n "/^== the virtual paper of the printer 'till'\$/,/^== /p" "$out")
[ "$(grep -cE '^SUMA PLN +20,86$' <<<"$paper")" = 1 ] || pk_fail "the till's paper does not hold the receipt of 20,86 once"
for text in 'Zamówienie nr 17' 'Chleb żytni' 'Masło ekstra' 'Herbata liściasta' 'Dziękujemy za zakupy'; do
  grep -qxF "$text" <<<"$(sed 's/^ *//; s/ *$//' <<<"$paper")" || pk_fail "the till's paper lacks '$text'"
done
paper=$(sed -n "/^== the virtual paper of the printer 'dfcli'\$/,/^\\\$ /p" "$out")
grep -qE '^SUMA PLN +20,24$' <<<"$paper" || pk_fail "dfcli's paper does not hold the receipt of examples/receipt.json"
grep -qE '^RAPORT DOBOWY$' <<<"$(sed 's/^ *//' <<<"$paper")" || pk_fail "dfcli's paper does not hold the daily report"
expect_line ' printed +20\.86 +COM1 +order-17$' "the journal listing order-17 as printed"
expect_line '^\{"already":false,"key":"order-18","state":"printed"\}$' "zdfd printing the receipt posted with curl"
expect_line '^\{"already":true,"key":"order-18","state":"printed"\}$' "zdfd answering the same key without printing"
expect_line '^order-18 printed 20\.24$' "the service's journal holding order-18 as printed"
paper=$(sed -n "/^== the virtual paper of the printer 'service-kasa1'\$/,/^== /p" "$out")
[ "$(grep -cE '^SUMA PLN +20,24$' <<<"$paper")" = 1 ] || pk_fail "the service's printer does not hold the receipt once"
[ "$pk_status" = 0 ] || cat "$out"
[ "$pk_status" = 0 ] && echo "the demo: its receipt once on the paper, the journal's second attempt sending nothing: ok"
exit $pk_status
