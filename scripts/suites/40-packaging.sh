#!/bin/bash
# What users get: the demo, the manual pages, the release tarball, the
# library inside another project, a build without SQLite, and the Debian
# packages built from the tarball with dpkg-buildpackage, checked by lintian,
# and installed, used and removed in a throw-away copy of this machine
# (nothing is installed into the machine itself).
# They run in the POSIX suite's tree, whose library, tools and examples are
# built with the demo's own settings (scripts/demo.sh), so that the demo, run
# as a test there, finds everything built instead of building it once more.
# The demo configures that tree without its tests; the suites that use it
# next configure them back, which builds nothing anew.
cd "$(dirname "$0")/../.."
. scripts/lib/suite.sh
zdf_configure build/posix -DZDF_TESTS=ON -DZDF_BENCH=ON -DZDF_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZDF_PACKAGING_TESTS=ON -DZDF_EXAMPLES=ON -DZDF_TOOLS=ON
cmake --build build/posix -j"$(zdf_jobs)"
ZDF_JOBS=$(zdf_jobs) zdf_ctest_suite packaging build/posix -L packaging -j2
