# What the scripts of the Windows tests share, sourced by each.
failures=0 checks=0

check() {  # check WHAT COMMAND...: counts a failure when COMMAND fails, and fails too
  local what=$1
  shift
  checks=$((checks + 1))
  if ! "$@"; then
    failures=$((failures + 1))
    echo "FAILED: $what"
    return 1
  fi
}
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
