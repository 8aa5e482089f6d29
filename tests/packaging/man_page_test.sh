#!/bin/bash
# A manual page renders without a single warning, with groff and with man,
# and documents everything its subject has:
#   man_page_test.sh PAGE SOURCE
# zorbikdf.3 every function of include/zorbikdf.h, zdf.3 every function of
# include/zdf.h, zdf_journal.3 every function of include/zdf_journal.h,
# ZORBIKDF.INI.5 every key the library reads, dfsim.1 every option
# tools/dfsim/options.cpp accepts, dfcli.1 every option of tools/dfcli,
# zdfd.8 every option of zdfd, zdfd.toml.5 every key its configuration takes.
set -u
page=$1 source=$2
name=$(basename "$page")
export LC_ALL=C.UTF-8 MANWIDTH=80
status=0

warnings=$(groff -k -t -man -Tutf8 -ww -z "$page" 2>&1)
[ -z "$warnings" ] || { echo "groff warns:"; echo "$warnings"; status=1; }
warnings=$(man --warnings=w -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "man warns:"; echo "$warnings"; status=1; }
rendered=$(man -l "$page" 2>/dev/null | col -b)
[ -n "$rendered" ] || { echo "man renders nothing"; status=1; }

# What the page must name, as it appears in the rendered text.
names_expected=yes
case $name in
  zorbikdf.3) names=$(grep -oE '\bDf[A-Za-z0-9]+\(' "$source/include/zorbikdf.h" | tr -d '(' | sort -u) ;;
  zdf.3) names=$(grep -oE '\bzdf_[a-z0-9_]+\(' "$source/include/zdf.h" | tr -d '(' | sort -u) ;;
  zdf_journal.3) names=$(grep -oE '\bzdf_[a-z0-9_]+\(' "$source/include/zdf_journal.h" | tr -d '(' | sort -u) ;;
  # The sections and keys are the capitalised literals of the link's settings readers.
  ZORBIKDF.INI.5) names=$(grep -ohE '"[A-Z][A-Za-z]+"' "$source"/src/link/*settings*.cpp | tr -d '"' | sort -u) ;;
  dfsim.1) names=$(grep -oE 'option == "--[a-z-]+"' "$source/tools/dfsim/options.cpp" | grep -oE -- '--[a-z-]+' | sort -u) ;;
  dfcli.1) names=$(grep -ohE '"--[a-z-]+"' "$source"/tools/dfcli/*.cpp | tr -d '"' | sort -u) ;;
  zdfd.8) names=$(grep -ohE 'add_option\("--[a-z-]+' "$source"/tools/zdfd/main.cpp | grep -oE -- '--[a-z-]+' | sort -u) ;;
  # The keys are the names the configuration reader hands to each table.
  zdfd.toml.5) names=$(grep -ohE '\{"[a-z_]+",' "$source"/tools/zdfd/config.cpp | grep -oE '[a-z_]+' | sort -u) ;;
  *) names="" names_expected=no ;;
esac
# A page that must name what its subject has, and found nothing, would check nothing.
[ "$names_expected" = no ] || [ -n "$names" ] || { echo "$name: found nothing it must document in $source"; status=1; }
missing=""
for n in $names; do
  grep -qF -- "$n" <<<"$rendered" || missing+=" $n"
done
[ -z "$missing" ] || { echo "$name does not document:$missing"; status=1; }
[ $status = 0 ] && echo "$name: renders cleanly, documents $(wc -w <<<"$names") names"
exit $status
