# A PostgreSQL server of a suite's own: a cluster made by initdb in a
# temporary folder, listening only on a Unix socket there, stopped by pg_ctl
# when the suite ends.  Sourced by the suites after suite.sh:
#   zdf_postgres_cluster NAME PORT [SERVER-OPTION...]
# starts it and exports ZDF_TEST_PG_HOST, _PORT, _USER and _RESTART (the
# command that restarts it); where PostgreSQL's programs are missing it ends
# the suite NAME as skipped, with the reason.
zdf_postgres_cluster() {
  local name=$1 port=$2 bindir
  shift 2
  bindir=$(pg_config --bindir 2>/dev/null || true)
  if [ ! -x "$bindir/initdb" ] || [ ! -x "$bindir/pg_ctl" ]; then
    echo "$name: skipped: PostgreSQL's programs (initdb, pg_ctl) are missing; scripts/setup.sh test installs them"
    echo "$name: 0 passed, 0 failed"
    exit 0
  fi
  zdf_pg_scratch=$(mktemp -d)
  # The server refuses to run as root: it runs as the postgres user then.
  local as_server=()
  if [ "$(id -u)" -eq 0 ]; then
    as_server=(runuser -u postgres --)
    chown postgres "$zdf_pg_scratch"
  fi
  local server_options="-k $zdf_pg_scratch -c listen_addresses='' -p $port $*"
  zdf_pg_ctl=("${as_server[@]}" "$bindir/pg_ctl" -D "$zdf_pg_scratch/data" -l "$zdf_pg_scratch/server.log" -w -t 60)
  trap zdf_postgres_stop EXIT
  "${as_server[@]}" "$bindir/initdb" -D "$zdf_pg_scratch/data" -U zdf --auth=trust -E UTF8 --no-sync >/dev/null
  "${zdf_pg_ctl[@]}" -o "$server_options" start >/dev/null
  export ZDF_TEST_PG_HOST=$zdf_pg_scratch ZDF_TEST_PG_PORT=$port ZDF_TEST_PG_USER=zdf
  export ZDF_TEST_PG_RESTART="${zdf_pg_ctl[*]} -m fast -o \"$server_options\" restart"
}

zdf_postgres_stop() {
  "${zdf_pg_ctl[@]}" -m fast stop >/dev/null 2>&1 || true
  rm -rf "$zdf_pg_scratch"
}
