#!/bin/bash
# The libFuzzer targets of fuzz/, each for ZDF_FUZZ_SECONDS (default 10), two
# at a time: scripts/fuzz.sh, which fails on any finding.
cd "$(dirname "$0")/../.."
exec bash scripts/fuzz.sh "${ZDF_FUZZ_SECONDS:-10}"
