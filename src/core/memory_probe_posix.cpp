// The kernel checks a buffer handed to write() and fails with EFAULT instead
// of faulting, so writing the range into a fresh pipe tells whether it is
// readable.  The pipe lives for this call only: no state, no lock, and the
// few bytes probed fit the pipe's buffer, so the write never blocks.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/memory_probe.h"

namespace zdf {

bool IsReadable(const void* data, std::size_t count) {
  if (data == nullptr) return false;
  if (count == 0) return true;
  // The probe's failures are its answer, not the application's errno.
  const int savedErrno = errno;
  int fds[2];
  // Close-on-exec, so that a fork in another thread of the application never
  // carries the probe's descriptors into a child.
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    errno = savedErrno;
    return false;
  }
  ssize_t written;
  do {
    written = write(fds[1], data, count);
  } while (written < 0 && errno == EINTR);
  close(fds[0]);
  close(fds[1]);
  errno = savedErrno;
  return written == static_cast<ssize_t>(count);
}

}  // namespace zdf
