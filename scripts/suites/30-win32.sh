#!/bin/bash
# The 32-bit Windows form (i686).
cd "$(dirname "$0")/../.."
. scripts/lib/suite.sh
. scripts/lib/windows_suite.sh
zdf_windows_suite win32 i686
