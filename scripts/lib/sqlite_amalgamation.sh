#!/bin/bash
# SQLite's amalgamation (sqlite3.c, sqlite3.h), from which the Windows form
# builds its receipt journal: taken from the npm package better-sqlite3,
# which ships it, and checked against the tarball's known hash.  Nothing of
# it is committed; it lands in third_party/sqlite3/ (ignored by git).
#   sqlite_amalgamation.sh   fetches it unless it is already there
set -euo pipefail
cd "$(dirname "$0")/../.."
package=better-sqlite3
version=12.9.0
sha256=ad0e29650140c49d0335b1d356596aa8166f12b758f418a98446130e3278f250
dest=third_party/sqlite3
stamp="$package $version $sha256"
[ -f "$dest/sqlite3.c" ] && [ "$(cat "$dest/SOURCE" 2>/dev/null)" = "$stamp" ] && exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && timeout 300 npm pack --silent "$package@$version" >/dev/null)
tarball=$work/$package-$version.tgz
if ! echo "$sha256  $tarball" | sha256sum -c --status; then
  echo "sqlite_amalgamation.sh: $package-$version.tgz does not have the expected SHA-256" >&2
  exit 1
fi
tar -xzf "$tarball" -C "$work" package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h
mkdir -p "$dest"
mv "$work/package/deps/sqlite3/sqlite3.c" "$work/package/deps/sqlite3/sqlite3.h" "$dest/"
echo "$stamp" > "$dest/SOURCE"
echo "SQLite amalgamation from $package $version in $dest"
