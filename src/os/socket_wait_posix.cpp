/*
 * Bounds a wait on one socket with poll, calling again after a signal interrupts it, and folds the
 * outcome into three results.
 */
#include <poll.h>

#include <cerrno>

#include "os/socket_wait.h"

namespace zdf {
namespace os {

SocketWait WaitSocket(int socket, bool forWrite, int timeoutMs) {
  pollfd p{socket, static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
  int n;
  do {
    n = poll(&p, 1, timeoutMs);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return SocketWait::kFailed;
  return n == 0 ? SocketWait::kTimedOut : SocketWait::kReady;
}

}  // namespace os
}  // namespace zdf
