#!/bin/bash
# The 64-bit Windows form (x86_64).
cd "$(dirname "$0")/../.."
. scripts/lib/suite.sh
. scripts/lib/windows_suite.sh
zdf_windows_suite win64 x86_64
