/*
 * Provides waits against absolute deadlines on the monotonic clock, which setting the system time
 * does not move, and lifts descriptors clear of 0 to 2.
 */
#include "os/unix_io.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <climits>

namespace zdf {
namespace unix_io {

std::uint64_t NowMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

int PollUntil(int fd, short events, std::uint64_t deadline, short* revents) {
  for (;;) {
    std::uint64_t now = NowMs();
    // Recomputed on each pass, so signals do not stretch the wait; past the deadline the unsigned
    // subtraction would wrap to a huge timeout, hence 0.
    std::uint64_t left = now >= deadline ? 0 : deadline - now;
    struct pollfd p = {fd, events, 0};
    int n = poll(&p, 1, left > INT_MAX ? INT_MAX : static_cast<int>(left));
    if (n > 0) {
      *revents = p.revents;
      return 1;
    }
    if (n == 0) return 0;
    if (errno != EINTR) return -1;
  }
}

int KeepOffStandardStreams(int fd) {
  if (fd > 2) return fd;
  int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  // close may overwrite errno, which must still tell why fcntl failed.
  int saved = errno;
  close(fd);
  errno = saved;
  return moved;
}

}  // namespace unix_io
}  // namespace zdf
