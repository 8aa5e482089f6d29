#!/bin/bash
# The release tarball as `--target dist` makes it:
#   dist_test.sh BUILD SOURCE VERSION
# zorbikdf-VERSION.tar.gz in BUILD holds exactly the files git tracks under
# zorbikdf-VERSION/, its .sha256 checks, and making it again gives the same
# bytes; CHANGELOG.md's first entry is VERSION's, dated.  The tarball stays
# in BUILD for the tests that build from it.
build=$1 source=$2 version=$3
. "$(dirname "$0")/printer_session.sh"
tarball=$build/zorbikdf-$version.tar.gz
cmake --build "$build" --target dist >"$pk_work/dist.log" 2>&1 || { cat "$pk_work/dist.log"; exit 1; }
[ -f "$tarball" ] || { cat "$pk_work/dist.log"; echo "FAILED: no ${tarball##*/}"; exit 1; }
(cd "$build" && sha256sum --quiet -c "zorbikdf-$version.tar.gz.sha256") || pk_fail "the .sha256 does not check"

listed=$(tar -tzf "$tarball" | grep -v '/$' | sort)
tracked=$(git -C "$source" ls-files | while IFS= read -r file; do
  [ -e "$source/$file" ] || [ -L "$source/$file" ] && echo "zorbikdf-$version/$file"
done | sort)
[ "$listed" = "$tracked" ] || pk_fail "the tarball is not the tracked files: $(diff <(echo "$tracked") <(echo "$listed") | head -5)"
tar -tzvf "$tarball" | awk '$2 != "0/0" { print; exit 1 }' >/dev/null || pk_fail "the tarball has files of an owner other than 0/0"

# A release names itself the same everywhere: its dated CHANGELOG entry
# comes first, and every entry has its date.
headings=$(grep '^## ' "$source/CHANGELOG.md")
[ "$(head -1 <<<"$headings")" = "## $version ($(head -1 <<<"$headings" | grep -oE '[0-9]{4}-[0-9]{2}-[0-9]{2}'))" ] ||
  pk_fail "CHANGELOG.md begins with '$(head -1 <<<"$headings")', not the dated entry of $version"
undated=$(grep -vE '^## [0-9]+\.[0-9]+\.[0-9]+ \([0-9]{4}-[0-9]{2}-[0-9]{2}\)$' <<<"$headings" || true)
[ -z "$undated" ] || pk_fail "CHANGELOG.md entries without a date: $undated"

first=$(sha256sum <"$tarball")
cmake --build "$build" --target dist >"$pk_work/dist.log" 2>&1 || { cat "$pk_work/dist.log"; exit 1; }
[ "$(sha256sum <"$tarball")" = "$first" ] || pk_fail "made twice from the same tree, the tarball differs"
[ "$pk_status" = 0 ] && echo "zorbikdf-$version.tar.gz: the tracked files, reproducible, hash checks: ok"
exit $pk_status
