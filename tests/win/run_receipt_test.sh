#!/bin/bash
# receipt_test.exe: two whole receipts and a card slip, every byte checked.
. "$(dirname "$0")/wine_pty.sh"
# The frames of the two receipts and the card slip, in the order sent.
frames=(
  $'\eP3;2$hLINE 1\rLINE 2\r8A\e\\'
  $'\eP1$lBREAD\r2\rA/3.50/7/A5\e\\'
  $'\eP1;1$lBREAD\r2\rA/3.50/7/0.50/9B\e\\'
  $'\eP1;1;1;0;1;0$eK1\rLINE 1\r10/7/0.50/E2\e\\'
  $'\eP1;2#g01\r00005\r000000000123\rSHOP\rT0000001\rCARD\r************1234\r12\r09\r\r123.45/FC\e\\'
  $'\eP3$h80\e\\'
  $'\eP1$lMILK\r1\rB/42949671.9/2.50/D5\e\\'
  $'\eP1;0;0;0;1;0;0;0;0;0;0$xK1\rLINE 1\r\r\r\r\rA\rB\rC\r10/10/2.50/0.00/0.00/0.00/0.00/0.00/0.00/8d\e\\'
)
{
  echo "$(hex "$status_q") $(hex "$status_reply")"
  echo "$(hex "${frames[7]}")05 6c"
} > "$zdf_work/script"
zdf_run_on_pty "$1" "$2" "$zdf_work/script"
want=$connect_bytes
for f in "${frames[@]}"; do want+=$(hex "$f"); done
zdf_check_wire "${want}05"
