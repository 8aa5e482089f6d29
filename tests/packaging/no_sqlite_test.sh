#!/bin/bash
# A build on a machine without SQLite's development files says at configure
# time that it leaves the receipt journal out, and why:
#   no_sqlite_test.sh SOURCE
# CMAKE_DISABLE_FIND_PACKAGE_SQLite3 stands for the missing package.
source=$1
. "$(dirname "$0")/printer_session.sh"
cmake -S "$source" -B "$pk_work/build" -DZDF_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_SQLite3=ON \
  >"$pk_work/configure.log" 2>&1 || { cat "$pk_work/configure.log"; exit 1; }
said=$(tr -s ' \n' ' ' <"$pk_work/configure.log")
grep -qF 'CMake Warning' <<<"$said" || pk_fail "configuring without SQLite gives no warning"
grep -qF "The receipt journal (libzorbikdf_journal, zdf_journal.h) is not built: it needs SQLite's development files (Debian's libsqlite3-dev" <<<"$said" ||
  { cat "$pk_work/configure.log"; pk_fail "configuring without SQLite does not say the journal is left out"; }
pk_has_target "$pk_work/build" zorbikdf_journal && pk_fail "the journal is built without SQLite"
[ "$pk_status" = 0 ] && echo "without SQLite, configuring says the journal is left out: ok"
exit $pk_status
