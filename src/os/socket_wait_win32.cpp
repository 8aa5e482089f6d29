/*
 * Makes one WSAPoll call for a single socket and turns its count into ready, timed out or failed;
 * an error condition on the socket counts as ready.
 */
#include <winsock2.h>

#include "os/socket_wait.h"

namespace zdf {
namespace os {

SocketWait WaitSocket(int socket, bool forWrite, int timeoutMs) {
  WSAPOLLFD p{};
  p.fd = static_cast<SOCKET>(socket);
  p.events = forWrite ? POLLWRNORM : POLLRDNORM;
  int n = WSAPoll(&p, 1, timeoutMs);
  if (n == SOCKET_ERROR) return SocketWait::kFailed;
  return n == 0 ? SocketWait::kTimedOut : SocketWait::kReady;
}

}  // namespace os
}  // namespace zdf
