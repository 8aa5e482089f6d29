// The kernel checks the ranges a process reads from itself with
// process_vm_readv and stops at the first byte it cannot read, so one call
// copies all the ranges and tells whether every byte was there.  Where a
// sandbox forbids that call, writing each range into a fresh pipe tells the
// same (the kernel fails such a write with EFAULT instead of faulting).
// Stateless: no descriptor or lock is kept.
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "os/memory_probe.h"

namespace zdf {
namespace {

constexpr std::size_t kMostRanges = 8;

bool ReadableThroughPipe(const void* data, std::size_t count) {
  int fds[2];
  // Close-on-exec, so that a fork in another thread of the application never
  // carries the probe's descriptors into a child.
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  ssize_t written;
  do {
    written = write(fds[1], data, count);
  } while (written < 0 && errno == EINTR);
  close(fds[0]);
  close(fds[1]);
  return written == static_cast<ssize_t>(count);
}

bool CopyThroughPipe(const MemoryRange* ranges, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (!ReadableThroughPipe(ranges[i].from, ranges[i].count)) return false;
    std::memcpy(ranges[i].to, ranges[i].from, ranges[i].count);
  }
  return true;
}

}  // namespace

bool CopyReadable(const MemoryRange* ranges, std::size_t count) {
  if (count > kMostRanges) return false;
  struct iovec local[kMostRanges];
  struct iovec remote[kMostRanges];
  std::size_t total = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (ranges[i].from == nullptr) return false;
    local[i] = {ranges[i].to, ranges[i].count};
    remote[i] = {const_cast<void*>(ranges[i].from), ranges[i].count};
    total += ranges[i].count;
  }
  if (total == 0) return true;
  // The probe's failures are its answer, not the application's errno.
  const int savedErrno = errno;
  ssize_t copied;
  do {
    copied = process_vm_readv(getpid(), local, count, remote, count, 0);
  } while (copied < 0 && errno == EINTR);
  bool readable = copied == static_cast<ssize_t>(total);
  if (copied < 0 && (errno == ENOSYS || errno == EPERM)) readable = CopyThroughPipe(ranges, count);
  errno = savedErrno;
  return readable;
}

}  // namespace zdf
