#!/bin/bash
# What users get: the manual pages, the release tarball, the library inside
# another project, a build without SQLite, and the Debian packages built from
# the tarball with dpkg-buildpackage, checked by lintian, and installed, used
# and removed in a throw-away copy of this machine (nothing is installed into
# the machine itself).
cd "$(dirname "$0")/../.."
. scripts/lib/suite.sh
zdf_configure build/packaging -DZDF_TESTS=OFF -DZDF_PACKAGING_TESTS=ON -DZDF_WERROR=ON -DCMAKE_BUILD_TYPE=Release
cmake --build build/packaging -j"$(zdf_jobs)" --target dfsim
ZDF_JOBS=$(zdf_jobs) zdf_ctest_suite packaging build/packaging -j2
