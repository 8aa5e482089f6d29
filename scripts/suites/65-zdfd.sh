#!/bin/bash
# The print service end to end: its tests (tools/zdfd/tests, pytest) run
# against zdfd on dfsim printers three times: as built, under AddressSanitizer
# with UndefinedBehaviorSanitizer, and under ThreadSanitizer (the service is
# multi-threaded).  Each form builds only zdfd and dfsim in the build folder
# its suite uses.  Ends with "zdfd: N passed, N failed"; a run without tests
# fails.
cd "$(dirname "$0")/../.."
. scripts/lib/suite.sh
root=$zdf_root
python=/usr/bin/python3
scratch=$root/build/zdfd-tests
rm -rf "$scratch"
mkdir -p "$scratch"

build() {
  local dir=$1
  shift
  zdf_configure "$dir" -DZDF_TESTS=ON -DZDF_WERROR=ON "$@"
  cmake --build "$root/$dir" -j"$(zdf_jobs)" --target zdfd dfsim >/dev/null
}
build build/posix -DCMAKE_BUILD_TYPE=RelWithDebInfo
build build/posix-asan -DZDF_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
build build/posix-tsan -DZDF_TSAN=ON -DCMAKE_BUILD_TYPE=Debug

passed=0 failed=0 skipped=0
for form in posix posix-asan posix-tsan; do
  results=$scratch/$form.xml
  status=0
  (cd "$scratch" && ZDFD=$root/build/$form/bin/zdfd ZORBIKDF_DFSIM=$root/build/posix/bin/dfsim \
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ZDFD_FORM=$form \
    "$python" -m pytest -p no:cacheprovider -o junit_suite_name="zdfd-$form" --junitxml="$results" \
    "$root/tools/zdfd/tests") || status=$?
  if [ "$status" -eq 5 ] || [ ! -f "$results" ]; then
    echo "zdfd: pytest ran no test in the $form form (status $status)"
    exit 1
  fi
  read -r p f s < <("$python" - "$results" <<'PY'
import sys
import xml.etree.ElementTree as tree
root = tree.parse(sys.argv[1]).getroot()
suite = root if root.tag == "testsuite" else root.find("testsuite")
count = {k: int(suite.get(k, 0)) for k in ("tests", "failures", "errors", "skipped")}
failed = count["failures"] + count["errors"]
print(count["tests"] - failed - count["skipped"], failed, count["skipped"])
PY
  )
  if [ "$status" -ne 0 ] && [ "$f" -eq 0 ]; then
    echo "zdfd: pytest failed with status $status in the $form form"
    exit 1
  fi
  passed=$((passed + p)) failed=$((failed + f)) skipped=$((skipped + s))
done
[ "$skipped" -eq 0 ] || echo "zdfd: $skipped skipped"
echo "zdfd: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
