// TCP sockets on POSIX systems, through BSD sockets.  Error numbers are errno
// values; the socket library needs no start or clean-up.  Every wait is a poll
// against one deadline on the monotonic clock (select could not take a
// descriptor above FD_SETSIZE), and no send can raise SIGPIPE.
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "link/socket_os.h"
#include "link/unix_io.h"

namespace zdf {
namespace socket_os {
namespace {

static_assert(AF_INET == kFamilyIpv4, "the channel's address family must be AF_INET");

int lastErrno = 0;

bool Fail(int error) {
  lastErrno = error;
  return false;
}

// The descriptor behind a handle, or -1 for the channel's "no socket" and
// "invalid" states and the standard descriptors, which are never touched.
int FdOf(SocketHandle socket) {
  if (socket <= 2 || socket > INT_MAX) return -1;
  return static_cast<int>(socket);
}

// The wait in whole milliseconds, a part of one rounded up so that a wait is
// never cut short.
std::uint64_t WaitMs(const WaitTime& wait) {
  if (wait.seconds < 0 || wait.microseconds < 0) return 0;
  return static_cast<std::uint64_t>(wait.seconds) * 1000u + (static_cast<std::uint64_t>(wait.microseconds) + 999u) / 1000u;
}

int WaitFor(SocketHandle socket, short events, const WaitTime& wait) {
  int fd = FdOf(socket);
  if (fd < 0) {
    Fail(ENOTSOCK);
    return -1;
  }
  short revents = 0;
  int n = unix_io::PollUntil(fd, events, unix_io::NowMs() + WaitMs(wait), &revents);
  if (n < 0) {
    Fail(errno);
    return -1;
  }
  if (n > 0 && (revents & POLLNVAL) != 0) {
    Fail(EBADF);
    return -1;
  }
  // As select does, an error or a hang-up counts as ready: the read or send
  // that follows reports it.
  return n;
}

}  // namespace

bool Startup() { return true; }

void Cleanup() {}

bool Resolve(const char* host, std::uint32_t* addressNetworkOrder) {
  in_addr_t dotted = inet_addr(host);
  if (dotted != INADDR_NONE) {
    *addressNetworkOrder = dotted;
    return true;
  }
  struct hostent entry;
  struct hostent* found = nullptr;
  char buffer[2048];
  int lookupError = 0;
  if (gethostbyname_r(host, &entry, buffer, sizeof buffer, &found, &lookupError) != 0 || found == nullptr) {
    return Fail(EHOSTUNREACH);
  }
  if (found->h_addrtype != AF_INET || found->h_length != 4 || found->h_addr_list[0] == nullptr) {
    return Fail(EAFNOSUPPORT);
  }
  std::memcpy(addressNetworkOrder, found->h_addr_list[0], 4);
  return true;
}

std::uint16_t PortToNetwork(std::uint16_t port) { return htons(port); }

SocketHandle Open() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    Fail(errno);
    return kInvalidSocket;
  }
  fd = unix_io::KeepOffStandardStreams(fd);
  if (fd < 0) {
    Fail(errno);
    return kInvalidSocket;
  }
  return fd;
}

bool Connect(SocketHandle socket, const Ipv4Address& address) {
  int fd = FdOf(socket);
  if (fd < 0) return Fail(ENOTSOCK);
  struct sockaddr_in to;
  std::memset(&to, 0, sizeof to);
  to.sin_family = AF_INET;
  to.sin_port = address.portNetworkOrder;
  to.sin_addr.s_addr = address.addressNetworkOrder;
  if (connect(fd, reinterpret_cast<const struct sockaddr*>(&to), sizeof to) == 0) return true;
  if (errno != EINTR) return Fail(errno);
  // An interrupted connect goes on by itself; wait for its outcome, which the
  // system reaches within its own connect time-out.
  for (;;) {
    struct pollfd p = {fd, POLLOUT, 0};
    int n = poll(&p, 1, -1);
    if (n > 0) break;
    if (n < 0 && errno != EINTR) return Fail(errno);
  }
  int error = 0;
  socklen_t length = sizeof error;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return Fail(errno);
  return error == 0 ? true : Fail(error);
}

bool SetNonBlocking(SocketHandle socket) {
  int fd = FdOf(socket);
  if (fd < 0) return Fail(ENOTSOCK);
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return Fail(errno);
  return true;
}

void Close(SocketHandle socket) {
  int fd = FdOf(socket);
  if (fd < 0) {
    Fail(ENOTSOCK);
    return;
  }
  // Never retried: after EINTR the descriptor is already gone on Linux.
  if (close(fd) != 0) Fail(errno);
}

int WaitReadable(SocketHandle socket, const WaitTime& wait) { return WaitFor(socket, POLLIN, wait); }

int WaitWritable(SocketHandle socket, const WaitTime& wait) { return WaitFor(socket, POLLOUT, wait); }

long Receive(SocketHandle socket, void* buffer, std::size_t size) {
  int fd = FdOf(socket);
  if (fd < 0) {
    Fail(ENOTSOCK);
    return -1;
  }
  for (;;) {
    // MSG_DONTWAIT as well, so that even a socket the system kept blocking
    // never waits here.
    ssize_t n = recv(fd, buffer, size, MSG_DONTWAIT);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    Fail(errno == EAGAIN ? EWOULDBLOCK : errno);
    return -1;
  }
}

long Send(SocketHandle socket, const void* data, std::size_t count) {
  int fd = FdOf(socket);
  if (fd < 0) {
    Fail(ENOTSOCK);
    return -1;
  }
  if (count > static_cast<std::size_t>(LONG_MAX)) count = static_cast<std::size_t>(LONG_MAX);
  for (;;) {
    ssize_t n = send(fd, data, count, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    Fail(errno == EAGAIN ? EWOULDBLOCK : errno);
    return -1;
  }
}

long LastError() { return lastErrno; }

void ClearLastError() {
  lastErrno = 0;
  errno = 0;
}

long WouldBlock() { return EWOULDBLOCK; }

long NotASocket() { return ENOTSOCK; }

}  // namespace socket_os
}  // namespace zdf
