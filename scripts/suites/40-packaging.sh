#!/bin/bash
# What users get: the demo, the manual pages, the release tarball, the
# library inside another project, a build without SQLite, and the Debian
# packages built from the tarball with dpkg-buildpackage, checked by lintian,
# and installed, used and removed in a throw-away copy of this machine
# (nothing is installed into the machine itself).
cd "$(dirname "$0")/../.."
. scripts/lib/suite.sh
# The demo's own settings (scripts/demo.sh), so that the demo, run as a test
# in this build directory, finds everything built.
zdf_configure build/packaging -DZDF_TESTS=OFF -DZDF_PACKAGING_TESTS=ON -DZDF_WERROR=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZDF_EXAMPLES=ON -DZDF_TOOLS=ON
cmake --build build/packaging -j"$(zdf_jobs)"
ZDF_JOBS=$(zdf_jobs) zdf_ctest_suite packaging build/packaging -j2
