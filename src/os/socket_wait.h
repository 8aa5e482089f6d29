// Waiting for a socket that a library (not this program's own link code)
// owns, with a bound.
#ifndef ZORBIKDF_OS_SOCKET_WAIT_H
#define ZORBIKDF_OS_SOCKET_WAIT_H

namespace zdf {
namespace os {

enum class SocketWait { kReady, kTimedOut, kFailed };

// Waits at most timeoutMs until socket can be read (or written, forWrite).
SocketWait WaitSocket(int socket, bool forWrite, int timeoutMs);

}  // namespace os
}  // namespace zdf

#endif
