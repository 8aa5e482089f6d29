#!/bin/bash
# zdf.hpp before C++17, or from C, stops at once with one error that says what
# it needs, instead of failing deep inside the standard library; from C++17 on
# it compiles.
#   zdf_hpp_language_test.sh CXX INCLUDE_DIR GENERATED_INCLUDE_DIR
set -u
cxx=$1 include=$2 generated=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#include "zdf.hpp"\nint main() { return 0; }\n' >"$work/use.cpp"
expected='zdf.hpp needs C++17 or later'
status=0

for language in "c++ -std=c++11" "c++ -std=c++14" "c -std=c11"; do
  set -- $language
  out=$("$cxx" -x "$1" "$2" -fsyntax-only -I "$include" -I "$generated" "$work/use.cpp" 2>&1)
  compiled=$?
  errors=$(grep -c 'error' <<<"$out")
  if [ $compiled -eq 0 ]; then
    echo "$language: compiled; expected the #error"; status=1
  elif ! grep -qF "$expected" <<<"$out"; then
    echo "$language: failed without saying \"$expected\":"; echo "$out"; status=1
  elif [ "$(grep -E ': (fatal )?error' <<<"$out" | grep -vcF "$expected")" -ne 0 ]; then
    echo "$language: errors beyond the #error ($errors lines):"; echo "$out"; status=1
  fi
done
for std in c++17 c++20; do
  out=$("$cxx" -x c++ -std=$std -fsyntax-only -Wall -Wextra -I "$include" -I "$generated" "$work/use.cpp" 2>&1) ||
    { echo "-std=$std: does not compile:"; echo "$out"; status=1; }
done
[ $status = 0 ] && echo "zdf.hpp: the #error before C++17 and from C; compiles from C++17 on"
exit $status
