# The print service's package, zorbikdf-service, in the throw-away root of
# deb_roundtrip_test.sh; sourced there, after printer_session.sh.
#   svc_check_installed     its user, its directories and files, the unit
#                           enabled and the default configuration not served
#   svc_print_once          configured with a dfsim printer on 127.0.0.1, the
#                           unit's own command run as its user: one receipt
#                           posted with curl, on the paper and in the journal
#   svc_check_purged        what purging leaves: the journal and the user
# No service manager runs in the throw-away root: the unit's commands are run
# by hand, as the unit would run them.
svc_unit=/lib/systemd/system/zdfd.service
svc_config=/etc/zorbikdf/zdfd.toml
svc_state=/var/lib/zorbikdf
svc_pid=""
# Bounds of the waits on the service.
svc_start_tries=200      # of 50 ms: 10 s for the listening line
svc_stop_tries=200       # of 50 ms: 10 s to drain and exit after SIGTERM
svc_curl_seconds=30

svc_stop() {
  [ -n "$svc_pid" ] || return 0
  kill "$svc_pid" 2>/dev/null
  for _ in $(seq "$svc_stop_tries"); do
    kill -0 "$svc_pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$svc_pid" 2>/dev/null; then
    pk_fail "zdfd did not stop within 10 s of SIGTERM"
    kill -KILL "$svc_pid" 2>/dev/null
  fi
  wait "$svc_pid" 2>/dev/null
  svc_status=$?
  svc_pid=""
}
pk_cleanup_extra() { svc_stop; }

svc_owner_mode() {  # PATH EXPECTED ("USER:GROUP MODE")
  local got
  got=$(stat -c '%U:%G %a' "$1" 2>/dev/null) || { pk_fail "$1 is missing"; return; }
  [ "$got" = "$2" ] || pk_fail "$1 is $got, not $2"
}

# The unit's command line for KEY (ExecStart, ExecCondition), as words.
svc_unit_command() {
  sed -n "s/^$1=//p" "$svc_unit"
}

svc_check_installed() {
  echo "== zorbikdf-service installed"
  local passwd
  passwd=$(getent passwd zdfd) || { pk_fail "there is no user zdfd"; return; }
  [ "$(cut -d: -f6 <<<"$passwd")" = "$svc_state" ] || pk_fail "zdfd's home is not $svc_state: $passwd"
  [ "$(cut -d: -f7 <<<"$passwd")" = /usr/sbin/nologin ] || pk_fail "zdfd may log in: $passwd"
  [ "$(cut -d: -f3 <<<"$passwd")" -lt 1000 ] || pk_fail "zdfd is not a system user: $passwd"
  id -nG zdfd | grep -qw dialout || pk_fail "zdfd is not in dialout, for the serial ports: $(id -nG zdfd)"
  svc_owner_mode "$svc_state" "zdfd:zdfd 750"
  svc_owner_mode /etc/zorbikdf/tokens "zdfd:zdfd 600"
  svc_owner_mode "$svc_config" "root:root 644"
  dpkg-query -W -f='${Conffiles}\n' zorbikdf-service | grep -q "^ $svc_config " ||
    pk_fail "$svc_config is not a conffile: $(dpkg-query -W -f='${Conffiles}' zorbikdf-service)"
  [ "$(readlink /etc/systemd/system/multi-user.target.wants/zdfd.service)" = "$svc_unit" ] ||
    pk_fail "zdfd.service is not enabled"
  [ "$(command -v zdfd)" = /usr/sbin/zdfd ] || pk_fail "zdfd is not /usr/sbin/zdfd but '$(command -v zdfd)'"
  [ "$(zdfd --version)" = "zdfd $version" ] || pk_fail "zdfd --version says '$(zdfd --version)'"
  for page in 8:zdfd 5:zdfd.toml; do
    [ "$(man -w "${page%%:*}" "${page#*:}" 2>/dev/null)" = "/usr/share/man/man${page%%:*}/${page#*:}.${page%%:*}.gz" ] ||
      pk_fail "man finds no ${page#*:}(${page%%:*})"
  done
  zdfd --check-config /usr/share/doc/zorbikdf-service/examples/zdfd.toml >"$pk_work/example.out" 2>&1 ||
    pk_fail "the example configuration does not pass: $(cat "$pk_work/example.out")"
  if command -v systemd-analyze >/dev/null; then
    systemd-analyze verify "$svc_unit" >"$pk_work/verify.out" 2>&1 ||
      pk_fail "systemd-analyze verify: $(cat "$pk_work/verify.out")"
    [ -s "$pk_work/verify.out" ] && pk_fail "systemd-analyze verify warns: $(cat "$pk_work/verify.out")"
  fi
  # The configuration as installed names no printer: the unit's condition
  # fails (1 to 254: the service stays stopped, not failed) and says why.
  local condition status=0
  read -ra condition <<<"$(svc_unit_command ExecCondition)"
  setpriv --reuid=zdfd --regid=zdfd --init-groups -- "${condition[@]}" >"$pk_work/condition.out" 2>&1 || status=$?
  [ "$status" -ge 1 ] && [ "$status" -le 254 ] ||
    pk_fail "the unit's condition on the configuration as installed ended with $status: $(cat "$pk_work/condition.out")"
  grep -q "no printer" "$pk_work/condition.out" ||
    pk_fail "the unit's condition does not say the printer is missing: $(cat "$pk_work/condition.out")"
}

svc_print_once() {
  echo "== a receipt through zdfd, run as the unit runs it"
  pk_start_dfsim dfsim --tcp 0 --header "SKLEP U ZORBIKA"
  local printer_port service_port="" token command status=0
  printer_port=$(sed -n 's/^tcp 127\.0\.0\.1 //p' "$pk_work/dfsim.out")
  # As an administrator configures it: a printer, a port of its own (8490
  # may be taken on this machine), a till's token.
  sed -i 's/^listen = .*/listen = "127.0.0.1:0"/' "$svc_config"
  printf '\n[[printer]]\nid = "kasa1"\ntcp = "127.0.0.1:%s"\n' "$printer_port" >>"$svc_config"
  token=$(zdfd token add till-1 --role till --printers kasa1) || pk_fail "zdfd token add ended with status $?"
  svc_owner_mode /etc/zorbikdf/tokens "zdfd:zdfd 600"
  read -ra command <<<"$(svc_unit_command ExecCondition)"
  setpriv --reuid=zdfd --regid=zdfd --init-groups -- "${command[@]}" >"$pk_work/condition.out" 2>&1 ||
    pk_fail "the unit's condition refuses the configured service: $(cat "$pk_work/condition.out")"
  read -ra command <<<"$(svc_unit_command ExecStart)"
  # setpriv runs the command in its own place: $! is zdfd's own PID.
  (umask 0077 && exec setpriv --reuid=zdfd --regid=zdfd --init-groups -- "${command[@]}") 2>"$pk_work/zdfd.log" &
  svc_pid=$!
  for _ in $(seq "$svc_start_tries"); do
    service_port=$(sed -n 's/^listening 127\.0\.0\.1:\([0-9]*\) .*/\1/p' "$pk_work/zdfd.log")
    [ -n "$service_port" ] && break
    kill -0 "$svc_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$service_port" ]; then
    pk_fail "zdfd did not start: $(cat "$pk_work/zdfd.log")"
    svc_stop
    pk_stop_dfsim
    return
  fi
  curl -sS --max-time "$svc_curl_seconds" -o "$pk_work/answer.json" -w '%{http_code}' -X POST \
    -H "Authorization: Bearer $token" -H 'Idempotency-Key: order-19' -H 'Content-Type: application/json' \
    --data-binary @"$source/examples/receipt.json" "http://127.0.0.1:$service_port/v1/printers/kasa1/receipts" \
    >"$pk_work/http_code" || pk_fail "curl ended with status $?"
  [ "$(cat "$pk_work/http_code")" = 200 ] && grep -q '"state": *"printed"' "$pk_work/answer.json" ||
    pk_fail "the receipt was answered $(cat "$pk_work/http_code"): $(cat "$pk_work/answer.json")"
  svc_stop
  [ "$svc_status" = 0 ] || pk_fail "zdfd ended with status $svc_status after SIGTERM: $(cat "$pk_work/zdfd.log")"
  pk_sold "20,24"
  svc_owner_mode "$svc_state/journal.db" "zdfd:zdfd 600"
  dfcli journal list --state printed --journal "$svc_state/journal.db" >"$pk_work/journal.out" 2>&1 ||
    pk_fail "dfcli journal list: $(cat "$pk_work/journal.out")"
  grep -q ' kasa1/order-19$' "$pk_work/journal.out" ||
    pk_fail "the service's journal does not hold kasa1/order-19 as printed: $(cat "$pk_work/journal.out")"
}

svc_check_purged() {
  echo "== what purging zorbikdf-service leaves: the journal and its user"
  [ -e /etc/zorbikdf ] && pk_fail "/etc/zorbikdf is left behind: $(ls -A /etc/zorbikdf)"
  [ -e /etc/systemd/system/multi-user.target.wants/zdfd.service ] && pk_fail "zdfd.service is still enabled"
  [ -f "$svc_state/journal.db" ] || pk_fail "purging took the receipt journal"
  [ "$(ls -A "$svc_state" | grep -v '^journal\.db')" = "" ] ||
    pk_fail "$svc_state holds more than the journal: $(ls -A "$svc_state")"
  getent passwd zdfd >/dev/null || pk_fail "purging took the user zdfd, the journal's owner"
}
