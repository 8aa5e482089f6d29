#!/bin/bash
# settings_test.exe: settings, service settings and the queries' replies.
. "$(dirname "$0")/wine_pty.sh"
identity_q="${esc}P#v${esc}\\"
clock_q="${esc}P#c${esc}\\"
mode_f=$(frame "2#e")
{
  echo "$(hex "$status_q") $(hex "$status_reply")"
  echo "$(hex "$identity_q") $(hex "${esc}P1#vABC/1.23${esc}\\")"
  echo "$(hex "$clock_q") $(hex "${esc}P1#c4;7;15;9;5;${esc}\\")"
  echo "$(hex "$status_q") $(hex "${esc}P1#sX1;2;3;4;5;6;7;8;9/22.00/17/0.29/4.35/-1.5/ABCDEFGHIJK5${esc}\\")"
  echo "$(hex "$mode_f") $(hex "${esc}P7#eZAB${esc}\\")"
} > "$zdf_work/script"
zdf_run_on_pty "$1" "$2" "$zdf_work/script"
want=$connect_bytes
want+=$(hex "$(frame '2;1;1$p22.00/7.00/')")
want+=$(hex "$(frame '100;12;31;23;59;0$t')")
want+=$(hex "$(frame "0\$n1234567890ABC$cr")")
want+=$(hex "$(frame "9\$uABC${cr}01234567${cr}${cr}")")
want+=$(hex "${esc}P2\$dHELLO${esc}\\")
want+=$(hex "$identity_q")$(hex "$clock_q")$(hex "$status_q")$(hex "$mode_f")
zdf_check_wire "$want"
