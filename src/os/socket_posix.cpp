// TCP sockets on POSIX systems, through BSD sockets.  Error numbers are errno
// values; the socket library needs no start or clean-up.  Every wait is a poll
// against one deadline on the monotonic clock (select could not take a
// descriptor above FD_SETSIZE), and no send can raise SIGPIPE.
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "os/socket_os.h"
#include "os/unix_io.h"

namespace zdf {
namespace socket_os {
namespace {

static_assert(AF_INET == kFamilyIpv4, "the channel's address family must be AF_INET");

// The descriptor behind a handle, or -1 for the channel's "no socket" and
// "invalid" states and the standard descriptors, which are never touched.
int FdOf(SocketHandle socket) {
  if (socket <= 2 || socket > INT_MAX) return -1;
  return static_cast<int>(socket);
}

OsError WaitFor(SocketHandle socket, short events, std::uint32_t waitMs, bool* ready) {
  *ready = false;
  int fd = FdOf(socket);
  if (fd < 0) return os::SystemError(ENOTSOCK);
  short revents = 0;
  int n = unix_io::PollUntil(fd, events, unix_io::NowMs() + waitMs, &revents);
  if (n < 0) return os::SystemError(errno);
  if (n > 0 && (revents & POLLNVAL) != 0) return os::SystemError(EBADF);
  // As select does, an error or a hang-up counts as ready: the read or send
  // that follows reports it.
  *ready = n > 0;
  return kNoError;
}

}  // namespace

OsError Startup() { return kNoError; }

void Cleanup() {}

OsError Resolve(const char* host, std::uint32_t* addressNetworkOrder) {
  in_addr_t dotted = inet_addr(host);
  if (dotted != INADDR_NONE) {
    *addressNetworkOrder = dotted;
    return kNoError;
  }
  struct hostent entry;
  struct hostent* found = nullptr;
  char buffer[2048];
  int lookupError = 0;
  if (gethostbyname_r(host, &entry, buffer, sizeof buffer, &found, &lookupError) != 0 || found == nullptr) {
    return os::SystemError(EHOSTUNREACH);
  }
  if (found->h_addrtype != AF_INET || found->h_length != 4 || found->h_addr_list[0] == nullptr) {
    return os::SystemError(EAFNOSUPPORT);
  }
  std::memcpy(addressNetworkOrder, found->h_addr_list[0], 4);
  return kNoError;
}

std::uint16_t PortToNetwork(std::uint16_t port) { return htons(port); }

OsError Open(SocketHandle* out) {
  *out = kInvalidSocket;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return os::SystemError(errno);
  fd = unix_io::KeepOffStandardStreams(fd);
  if (fd < 0) return os::SystemError(errno);
  *out = fd;
  return kNoError;
}

OsError Connect(SocketHandle socket, const Ipv4Address& address, std::uint32_t waitMs) {
  int fd = FdOf(socket);
  if (fd < 0) return os::SystemError(ENOTSOCK);
  struct sockaddr_in to;
  std::memset(&to, 0, sizeof to);
  to.sin_family = AF_INET;
  to.sin_port = address.portNetworkOrder;
  to.sin_addr.s_addr = address.addressNetworkOrder;
  if (connect(fd, reinterpret_cast<const struct sockaddr*>(&to), sizeof to) == 0) return kNoError;
  // An interrupted connect goes on by itself, as one in progress does.
  if (errno != EINPROGRESS && errno != EINTR) return os::SystemError(errno);
  short revents = 0;
  int ready = unix_io::PollUntil(fd, POLLOUT, unix_io::NowMs() + waitMs, &revents);
  if (ready == 0) return os::SystemError(ETIMEDOUT);
  if (ready < 0) return os::SystemError(errno);
  int error = 0;
  socklen_t length = sizeof error;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return os::SystemError(errno);
  return os::SystemError(error);
}

OsError SetNoDelay(SocketHandle socket) {
  int fd = FdOf(socket);
  if (fd < 0) return os::SystemError(ENOTSOCK);
  int on = 1;
  if (setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0) return os::SystemError(errno);
  return kNoError;
}

OsError SetNonBlocking(SocketHandle socket) {
  int fd = FdOf(socket);
  if (fd < 0) return os::SystemError(ENOTSOCK);
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return os::SystemError(errno);
  return kNoError;
}

void Close(SocketHandle socket) {
  int fd = FdOf(socket);
  // Never retried: after EINTR the descriptor is already gone on Linux.
  if (fd >= 0) close(fd);
}

OsError WaitReadable(SocketHandle socket, std::uint32_t waitMs, bool* ready) {
  return WaitFor(socket, POLLIN, waitMs, ready);
}

OsError WaitWritable(SocketHandle socket, std::uint32_t waitMs, bool* ready) {
  return WaitFor(socket, POLLOUT, waitMs, ready);
}

OsError Receive(SocketHandle socket, void* buffer, std::size_t size, std::size_t* received) {
  *received = 0;
  int fd = FdOf(socket);
  if (fd < 0) return os::SystemError(ENOTSOCK);
  for (;;) {
    // MSG_DONTWAIT as well, so that even a socket the system kept blocking
    // never waits here.
    ssize_t n = recv(fd, buffer, size, MSG_DONTWAIT);
    if (n >= 0) {
      *received = static_cast<std::size_t>(n);
      return kNoError;
    }
    if (errno == EINTR) continue;
    return os::SystemError(errno == EAGAIN ? EWOULDBLOCK : errno);
  }
}

OsError Send(SocketHandle socket, const void* data, std::size_t count, std::size_t* sent) {
  *sent = 0;
  int fd = FdOf(socket);
  if (fd < 0) return os::SystemError(ENOTSOCK);
  for (;;) {
    ssize_t n = send(fd, data, count, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0) {
      *sent = static_cast<std::size_t>(n);
      return kNoError;
    }
    if (errno == EINTR) continue;
    return os::SystemError(errno == EAGAIN ? EWOULDBLOCK : errno);
  }
}

OsError NotASocket() { return os::SystemError(ENOTSOCK); }

}  // namespace socket_os
}  // namespace zdf
