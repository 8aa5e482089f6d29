# The reason each skipped test gave, from ctest's log of the run
# (Testing/Temporary/LastTest*.log or LastDynamicAnalysis*.log):
#   awk -f skip_reasons.awk NAMES LOG
# NAMES holds the skipped tests' names, one a line.  Prints one line per
# skipped test: its reason, the line after GoogleTest's "Skipped" or a
# script's "skipped: REASON", else "no reason given".
FNR == NR { skipped[$0] = 1; next }
/^[0-9]+\/[0-9]+ Testing: / {
  name = substr($0, index($0, "Testing: ") + 9)
  reason = ""
  next
}
/: Skipped$/ && reason == "" { if ((getline line) > 0) reason = line; next }
/^skipped: / && reason == "" { reason = substr($0, 10); next }
/^"[^"]*" end time: / {
  if (name in skipped) print (reason == "" ? "no reason given" : reason)
  name = ""
}
