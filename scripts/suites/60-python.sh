#!/bin/bash
# The Python package: builds the library, its journal and dfsim, installs the
# package from its source folder with pip into a scratch venv that sees
# Debian's own packages (setuptools to build it, pytest to test it; nothing is
# fetched), and runs its tests against the built libraries and dfsim.  Ends with
# "python: N passed, N failed"; a run without tests fails.
cd "$(dirname "$0")/../.."
. scripts/lib/suite.sh
root=$zdf_root
python=/usr/bin/python3
zdf_configure build/posix -DZDF_TESTS=ON -DZDF_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/posix -j"$(zdf_jobs)" --target zorbikdf zorbikdf_journal dfsim >/dev/null

scratch=$root/build/python
rm -rf "$scratch"
mkdir -p "$scratch"
# setuptools builds in the folder it is given; a copy keeps the sources free
# of its output and a stale earlier build out of the package.
cp -r bindings/python "$scratch/source"
rm -rf "$scratch/source/build" "$scratch/source/src/zorbikdf.egg-info"
"$python" -m venv --without-pip --system-site-packages "$scratch/venv"
"$scratch/venv/bin/python" -m pip install --quiet --no-index --no-build-isolation --no-deps "$scratch/source"
installed=$("$scratch/venv/bin/python" -c 'import zorbikdf; print(zorbikdf.__file__)')
case $installed in
  "$scratch/venv/"*) ;;
  *) echo "python: the package was imported from $installed, not from the venv"; exit 1 ;;
esac

status=0
(cd "$scratch" && ZORBIKDF_LIBRARY=$root/build/posix/libzorbikdf.so.1 ZORBIKDF_DFSIM=$root/build/posix/bin/dfsim \
  ZORBIKDF_JOURNAL_LIBRARY=$root/build/posix/libzorbikdf_journal.so.1 ZORBIKDF_BUILD=$root/build/posix \
  "$scratch/venv/bin/python" -m pytest -p no:cacheprovider --junitxml="$scratch/results.xml" \
  "$root/bindings/python/tests") || status=$?
if [ "$status" -eq 5 ] || [ ! -f "$scratch/results.xml" ]; then
  echo "python: pytest ran no test (status $status)"
  exit 1
fi
# The counts, then "python: N skipped: REASON" for each reason pytest gave.
summary=$("$python" - "$scratch/results.xml" <<'PY'
import collections
import sys
import xml.etree.ElementTree as tree
root = tree.parse(sys.argv[1]).getroot()
suite = root if root.tag == "testsuite" else root.find("testsuite")
count = {k: int(suite.get(k, 0)) for k in ("tests", "failures", "errors", "skipped")}
failed = count["failures"] + count["errors"]
print(count["tests"] - failed - count["skipped"], failed)
reasons = collections.Counter(s.get("message") or "no reason given" for s in suite.iter("skipped"))
for reason, n in sorted(reasons.items()):
    print(f"python: {n} skipped: {reason.removeprefix('Skipped: ')}")
PY
)
read -r passed failed <<<"$(head -1 <<<"$summary")"
if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
  echo "python: pytest failed with status $status"
  exit 1
fi
tail -n +2 <<<"$summary"
echo "python: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
