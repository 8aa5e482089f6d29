#!/bin/bash
# Runs a command as root in a throw-away copy of this machine:
#   throwaway_root.sh COMMAND [ARG...]
# The command sees this machine's own root directory through a copy-on-write
# overlay in a mount namespace of its own, with /proc and /dev: it installs
# and removes packages with the machine's dpkg, compiles with its compilers,
# and every file it writes is gone when it ends, however it ends.  Exit
# status 77 (skipped, with the reason) where no overlay can be mounted.
set -euo pipefail
if [ "${1:-}" != --inside ]; then
  [ "$(id -u)" -eq 0 ] || { echo "skipped: a throw-away root needs root, for its mount namespace"; exit 77; }
  top=$(mktemp -d)
  status=0
  unshare --mount --propagation private "$0" --inside "$top" "$@" || status=$?
  rmdir "$top"
  exit $status
fi
top=$2
shift 2
# The layers live in memory, so that nothing of them reaches the disk.
mount -t tmpfs zdf-throwaway "$top"
mkdir "$top/upper" "$top/work" "$top/root"
if ! error=$(mount -t overlay zdf-throwaway -o "lowerdir=/,upperdir=$top/upper,workdir=$top/work" "$top/root" 2>&1); then
  echo "skipped: no overlay of the root directory can be mounted here: $error"
  exit 77
fi
mount -t proc proc "$top/root/proc"
# A /run of its own, as after a boot: a service manager of this machine is
# out of reach, so that a package's scripts enable services but start none.
mount -t tmpfs zdf-throwaway-run "$top/root/run"
mount --rbind /dev "$top/root/dev"
exec chroot "$top/root" "$@"
