# Shared by the DLL checks: the export table and the dependencies of a DLL,
# read with the mingw objdump.  Source it; it defines functions only.

# "ordinal name" per export, the ordinal with the table's base added.
dll_exports() {
  dump=$(x86_64-w64-mingw32-objdump -p "$1")
  base=$(printf '%s\n' "$dump" | awk '/Ordinal Base/ { print $NF }')
  printf '%s\n' "$dump" | awk -v base="$base" '
    /^\[Ordinal\/Name Pointer\] Table/ { names = 1; next }
    names && /^\t\[/ { gsub(/[\[\]]/, " "); print $1 + base, $2; next }
    names && /^$/ { names = 0 }' | sort -n
}

# Fails (exit 1) unless the DLL needs system DLLs only (and the DLLs named
# after it, the project's own it is built on); prints them.
dll_system_dependencies() {
  file=$1
  shift
  deps=$(x86_64-w64-mingw32-objdump -p "$file" | awk '/DLL Name:/ { print tolower($3) }' | sort -u)
  for dep in $deps; do
    case "$dep" in
      kernel32.dll|msvcrt.dll|ws2_32.dll|mswsock.dll|user32.dll|advapi32.dll|bcrypt.dll) continue ;;
    esac
    allowed=no
    for own in "$@"; do [ "$dep" = "$own" ] && allowed=yes; done
    [ "$allowed" = yes ] || { echo "unexpected dependency of ${file##*/}: $dep" >&2; exit 1; }
  done
  echo $deps
}
