#!/bin/bash
# shift_report_test.exe: only the connection exchange and the one readable
# report may reach the printer.
. "$(dirname "$0")/wine_pty.sh"
echo "$(hex "$status_q") $(hex "$status_reply")" > "$zdf_work/script"
zdf_run_on_pty "$1" "$2" "$zdf_work/script"
report="0;0;0#f"
for _ in $(seq 20); do report+="$cr"; done
for _ in $(seq 23); do report+="0/"; done
report+="$cr$cr$cr"
zdf_check_wire "${connect_bytes}$(hex "${esc}P${report}98${esc}\\")"
