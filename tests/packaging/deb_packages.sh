# The Debian packages as debian/control declares them; sourced.
#   deb_binary_packages SOURCE        the binary packages, one a line
#   deb_file DIR PACKAGE VERSION      the .deb of PACKAGE in DIR
deb_binary_packages() {
  awk '$1 == "Package:" { print $2 }' "$1/debian/control"
}
deb_file() {
  local found
  found=$(ls "$1/$2_$3-"*_{"$(dpkg --print-architecture)",all}.deb 2>/dev/null | head -1)
  [ -n "$found" ] && echo "$found"
}
