#!/bin/bash
# The release tarball: every file git tracks, as it is in the tree, under
# zorbikdf-VERSION/, and its SHA-256 beside it in sha256sum's format.
#   dist.sh SOURCE VERSION OUTDIR
# The same commit gives the same bytes (names sorted, owners and times fixed
# to the commit's, gzip without a time stamp), so that the hash a release
# publishes can be made again from its tag.
set -euo pipefail
source=$1 version=$2 out=$3
name=zorbikdf-$version
git -C "$source" rev-parse --git-dir >/dev/null 2>&1 ||
  { echo "dist: $source is not a git checkout; the tarball is made from the files git tracks" >&2; exit 1; }
[ -z "$(git -C "$source" status --porcelain --untracked-files=no)" ] ||
  echo "dist: the tree has changes not committed; the tarball holds them as they are"
stamp=$(git -C "$source" log -1 --format=%ct)
mkdir -p "$out"
list=$(mktemp)
trap 'rm -f "$list" "$out/$name.tar.gz.part"' EXIT
# A file deleted but not yet committed is not in the tree, so not in the tarball.
git -C "$source" ls-files -z | while IFS= read -r -d '' file; do
  [ -e "$source/$file" ] || [ -L "$source/$file" ] && printf '%s\0' "$file"
done >"$list"
tar -C "$source" --null --files-from="$list" --sort=name --format=gnu \
  --mtime=@"$stamp" --owner=0 --group=0 --numeric-owner --mode=u+rw,go=rX \
  --transform="s|^|$name/|" -cf - | gzip -9 -n >"$out/$name.tar.gz.part"
mv "$out/$name.tar.gz.part" "$out/$name.tar.gz"
(cd "$out" && sha256sum "$name.tar.gz" >"$name.tar.gz.sha256")
echo "dist: $out/$name.tar.gz"
cat "$out/$name.tar.gz.sha256"
