#!/bin/bash
# serial_test.exe against the scripted printer: connection, status, error number.
. "$(dirname "$0")/wine_pty.sh"
error_q="${esc}P0#n${esc}\\"
{
  echo "$(hex "$status_q") $(hex "$status_reply")"
  echo "05 6c"
  echo "$(hex "$error_q") $(hex "${esc}P1#N12;${esc}\\")"
} > "$zdf_work/script"
zdf_run_on_pty "$1" "$2" "$zdf_work/script"
zdf_check_wire "${connect_bytes}05$(hex "$error_q")0505"
