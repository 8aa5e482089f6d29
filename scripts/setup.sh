#!/bin/bash
# Installs the Debian packages a job needs, where they are missing:
#   setup.sh demo   the demo's list, scripts/packages/demo.txt
#   setup.sh test   the demo's and the tests' lists (scripts/packages/test.txt),
#                   and SQLite's amalgamation for the Windows form
set -euo pipefail
cd "$(dirname "$0")"
case ${1:-} in
  demo) lists=(packages/demo.txt) ;;
  test) lists=(packages/demo.txt packages/test.txt) ;;
  *) echo "usage: setup.sh demo|test" >&2; exit 2 ;;
esac
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
need=()
for pkg in $(sed 's/#.*//' "${lists[@]}"); do
  have "$pkg" || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  if printf '%s\n' "${need[@]}" | grep -q ':i386$'; then
    dpkg --print-foreign-architectures | grep -qx i386 || $SUDO dpkg --add-architecture i386
  fi
  echo "installing: ${need[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${need[@]}"
fi
# The Windows form's receipt journal builds SQLite from its amalgamation
# (fetched with npm, which comes with the nodejs package).
[ "$1" = demo ] || bash lib/sqlite_amalgamation.sh
