#!/bin/bash
# What users get: the manual pages, the library inside another project, and
# the Debian packages, built from a release build for /usr, installed into
# this machine with dpkg and removed again.
cd "$(dirname "$0")/../.."
. scripts/lib/suite.sh
zdf_configure build/packaging -DZDF_TESTS=OFF -DZDF_PACKAGING_TESTS=ON -DZDF_WERROR=ON \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr
cmake --build build/packaging -j"$(zdf_jobs)"
ZDF_JOBS=$(zdf_jobs) zdf_ctest_suite packaging build/packaging -j2
