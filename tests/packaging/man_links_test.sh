#!/bin/bash
# Installed under a prefix of its own, every function of zdf.h and
# zdf_journal.h (where the journal is built) finds its page by its own name,
# "man zdf_print_receipt", and that page renders without a warning and
# documents the function; "man 5 ZORBIKDF.INI" finds the file's page.
#   man_links_test.sh BUILD SOURCE
set -u
build=$1 source=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
export LC_ALL=C.UTF-8 MANWIDTH=80
cmake --install "$build" --prefix "$prefix" --component development >/dev/null || { echo "cmake --install failed"; exit 1; }
manpath=$prefix/share/man
status=0 found=0

# page_for NAME SECTION TITLE: NAME's page is the one whose title line is TITLE.
page_for() {
  local name=$1 section=$2 title=$3 rendered warnings
  if ! man -M "$manpath" -w "$section" "$name" >/dev/null 2>&1; then
    echo "man $section $name finds no page"; status=1; return
  fi
  warnings=$(man -M "$manpath" --warnings=w "$section" "$name" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "man $section $name warns: $warnings"; status=1; }
  rendered=$(man -M "$manpath" "$section" "$name" 2>/dev/null | col -b)
  head -1 <<<"$rendered" | grep -q "^$title[[:space:]]" || { echo "man $section $name shows another page: $(head -1 <<<"$rendered")"; status=1; }
  grep -qF -- "$name" <<<"$rendered" || { echo "man $section $name does not document $name"; status=1; }
  found=$((found + 1))
}

functions() { grep -oE '^ZDF_API [^(]*\bzdf_[a-z0-9_]+\(' "$1" | grep -oE 'zdf_[a-z0-9_]+\($' | tr -d '('; }

for name in $(functions "$source/include/zdf.h"); do page_for "$name" 3 "ZDF(3)"; done
if [ -e "$manpath/man3/zdf_journal.3" ]; then
  for name in $(functions "$source/include/zdf_journal.h"); do page_for "$name" 3 "ZDF_JOURNAL(3)"; done
fi
page_for ZORBIKDF.INI 5 "ZORBIKDF.INI(5)"
[ "$found" -gt 1 ] || { echo "no function found in the headers"; status=1; }
[ $status = 0 ] && echo "man_links: $found pages found by their names"
exit $status
