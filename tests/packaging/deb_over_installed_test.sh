#!/bin/bash
# The round trip of deb_roundtrip_test.sh on a machine that already has the
# packages, as one has after following the Debian packages section of
# docs/building.md: in a throw-away root that has them installed, the round
# trip (in a throw-away root of its own) still passes.
#   deb_over_installed_test.sh BUILD SOURCE VERSION
build=$1 source=$2 version=$3
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/throwaway_root.sh" /bin/bash -c '
  dpkg -i "$1"/debian/*_"$4"-*.deb >/dev/null 2>&1 || { echo "FAILED: installing the packages first"; exit 1; }
  echo "installed first: $(dpkg-query -W -f="\${binary:Package} " libzorbikdf1 zorbikdf-tools python3-zorbikdf)"
  exec "$3/deb_roundtrip_test.sh" "$1" "$2" "$4"' roundtrip "$build" "$source" "$here" "$version"
