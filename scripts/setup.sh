#!/bin/bash
# Installs the Debian packages a job needs, where they are missing, and says
# what it does first:
#   setup.sh demo   the demo's list, scripts/packages/demo.txt
#   setup.sh test   the demo's and the tests' lists (scripts/packages/test.txt),
#                   and SQLite's amalgamation for the Windows form
# What it installs stays installed; a package of another architecture
# (":i386") first adds that architecture to dpkg, which stays added too.
set -euo pipefail
cd "$(dirname "$0")"
case ${1:-} in
  demo) lists=(packages/demo.txt) ;;
  test) lists=(packages/demo.txt packages/test.txt) ;;
  *) echo "usage: setup.sh demo|test" >&2; exit 2 ;;
esac
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
wanted=($(sed 's/#.*//' "${lists[@]}"))
need=()
for pkg in "${wanted[@]}"; do
  have "$pkg" || need+=("$pkg")
done
# The Windows form's receipt journal builds SQLite from its amalgamation
# (fetched with npm, which comes with the nodejs package).
amalgamation() { [ "$1" = demo ] || bash lib/sqlite_amalgamation.sh; }
if [ ${#need[@]} -eq 0 ]; then
  echo "setup: the ${#wanted[@]} packages of ${lists[*]#packages/} are installed; nothing to install"
  amalgamation "$1"
  exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
foreign=$(printf '%s\n' "${need[@]}" | sed -n 's/.*:\([a-z0-9]*\)$/\1/p' | sort -u)
for arch in $foreign; do
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    echo "setup: adding the architecture $arch to dpkg (for $(printf '%s\n' "${need[@]}" | grep ":$arch\$" | tr '\n' ' ')); it stays added"
    $SUDO dpkg --add-architecture "$arch"
  fi
done
echo "setup: installing ${#need[@]} packages with apt-get; they stay installed: ${need[*]}"
$SUDO apt-get update -q >/dev/null
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${need[@]}" >/dev/null
echo "setup: installed ${need[*]}"
amalgamation "$1"
