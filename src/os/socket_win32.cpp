// TCP sockets on Windows, through Winsock 2.  Error numbers are Winsock's,
// taken right after the call that failed.
#include <winsock2.h>

#include <climits>
#include <cstring>

#include "os/socket_os.h"

namespace zdf {
namespace socket_os {
namespace {

static_assert(AF_INET == kFamilyIpv4, "the channel's address family must be AF_INET");
// INVALID_SOCKET is an unsigned value with all bits set. SocketOf compares handles with -1, so the
// cast has to give exactly that.
static_assert(static_cast<SocketHandle>(INVALID_SOCKET) == kInvalidSocket, "INVALID_SOCKET must map to kInvalidSocket");

// The system socket behind a handle, or INVALID_SOCKET for the channel's "no
// socket" and "invalid" states, which are never handed to Winsock.
SOCKET SocketOf(SocketHandle socket) {
  if (socket == kNoSocket || socket == kInvalidSocket) return INVALID_SOCKET;
  return static_cast<SOCKET>(socket);
}

OsError LastError() { return os::SystemError(WSAGetLastError()); }

// select alone takes its wait as seconds and microseconds.
timeval TimevalOf(std::uint32_t waitMs) {
  timeval tv;
  // Whole seconds go here and the rest into microseconds: 2500 ms becomes 2 s and 500000 us.
  tv.tv_sec = static_cast<long>(waitMs / 1000u);
  tv.tv_usec = static_cast<long>(waitMs % 1000u) * 1000L;
  return tv;
}

OsError WaitFor(SocketHandle handle, bool forWriting, std::uint32_t waitMs, bool* ready) {
  *ready = false;
  SOCKET s = SocketOf(handle);
  if (s == INVALID_SOCKET) return os::SystemError(WSAENOTSOCK);
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  timeval tv = TimevalOf(waitMs);
  // Winsock ignores the first argument, and its fd_set is a list of sockets, not a bit mask, so a
  // large handle value does no harm. With one socket in the set the result is 1 when it is ready
  // and 0 when the time ran out.
  int n = forWriting ? select(0, nullptr, &set, nullptr, &tv) : select(0, &set, nullptr, nullptr, &tv);
  if (n == SOCKET_ERROR) return LastError();
  *ready = n > 0;
  return kNoError;
}

// Winsock takes lengths as int, so a larger count is cut to INT_MAX instead of turning negative.
// Receive and Send then simply move fewer bytes than asked and report how many.
int LengthOf(std::size_t count) { return count > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(count); }

}  // namespace

OsError Startup() {
  WSADATA data;
  // WSAStartup returns its error number directly; WSAGetLastError cannot be relied on before the
  // library has started.
  return os::SystemError(WSAStartup(MAKEWORD(2, 0), &data));
}

void Cleanup() { WSACleanup(); }

OsError Resolve(const char* host, std::uint32_t* addressNetworkOrder) {
  unsigned long dotted = inet_addr(host);
  if (dotted != INADDR_NONE) {
    *addressNetworkOrder = static_cast<std::uint32_t>(dotted);
    return kNoError;
  }
  // The entry belongs to Winsock, which reuses it for the thread's next lookup: the address is
  // copied out below and nothing is freed.
  const hostent* found = gethostbyname(host);
  if (found == nullptr) {
    OsError error = LastError();
    // A failed lookup must not come back as kNoError, even if no error number was left behind.
    return error != kNoError ? error : os::SystemError(WSAHOST_NOT_FOUND);
  }
  // The copy below takes exactly four bytes, so anything but a non-empty IPv4 list is turned away
  // first.
  if (found->h_addrtype != AF_INET || found->h_length != 4 || found->h_addr_list[0] == nullptr) {
    return os::SystemError(WSAEAFNOSUPPORT);
  }
  std::memcpy(addressNetworkOrder, found->h_addr_list[0], 4);
  return kNoError;
}

std::uint16_t PortToNetwork(std::uint16_t port) { return htons(port); }

OsError Open(SocketHandle* out) {
  // A new socket blocks until SetNonBlocking is called, which has to come before Connect for its
  // wait limit to hold.
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  if (s == INVALID_SOCKET) {
    *out = kInvalidSocket;
    return LastError();
  }
  *out = static_cast<SocketHandle>(s);
  return kNoError;
}

OsError Connect(SocketHandle handle, const Ipv4Address& address, std::uint32_t waitMs) {
  SOCKET s = SocketOf(handle);
  if (s == INVALID_SOCKET) return os::SystemError(WSAENOTSOCK);
  sockaddr_in to;
  std::memset(&to, 0, sizeof to);
  to.sin_family = AF_INET;
  to.sin_port = address.portNetworkOrder;
  to.sin_addr.s_addr = address.addressNetworkOrder;
  if (connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) return kNoError;
  OsError error = LastError();
  // On a non-blocking socket, would-block means the attempt has started and goes on in the
  // background. Any other error is final and is returned without waiting.
  if (error.kind != OsErrorKind::kWouldBlock) return error;
  // A connect under way ends writable when made, in the exception set when
  // it failed.
  fd_set writable;
  fd_set failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(s, &writable);
  FD_SET(s, &failed);
  timeval tv = TimevalOf(waitMs);
  // Both sets are needed: with the writable set alone, a refused connection would look like one
  // that is merely slow and would end as a time-out.
  int n = select(0, nullptr, &writable, &failed, &tv);
  if (n == SOCKET_ERROR) return LastError();
  if (n == 0) return os::SystemError(WSAETIMEDOUT);
  // select found at least one of the two conditions, so a socket not in the failed set is
  // writable, that is, connected.
  if (!FD_ISSET(s, &failed)) return kNoError;
  int reason = 0;
  int length = sizeof reason;
  if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&reason), &length) == SOCKET_ERROR) {
    return LastError();
  }
  // The socket may hold no error number although select reported a failure; a refusal stands in,
  // so that the failure is not returned as error 0.
  return os::SystemError(reason != 0 ? reason : WSAECONNREFUSED);
}

OsError SetNoDelay(SocketHandle handle) {
  SOCKET s = SocketOf(handle);
  if (s == INVALID_SOCKET) return os::SystemError(WSAENOTSOCK);
  BOOL on = TRUE;
  if (setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on) == SOCKET_ERROR) {
    return LastError();
  }
  return kNoError;
}

OsError SetNonBlocking(SocketHandle handle) {
  SOCKET s = SocketOf(handle);
  if (s == INVALID_SOCKET) return os::SystemError(WSAENOTSOCK);
  u_long on = 1;
  // A non-zero argument to FIONBIO turns non-blocking mode on.
  if (ioctlsocket(s, FIONBIO, &on) == SOCKET_ERROR) return LastError();
  return kNoError;
}

void Close(SocketHandle handle) {
  SOCKET s = SocketOf(handle);
  if (s != INVALID_SOCKET) closesocket(s);
}

OsError WaitReadable(SocketHandle handle, std::uint32_t waitMs, bool* ready) {
  return WaitFor(handle, false, waitMs, ready);
}

OsError WaitWritable(SocketHandle handle, std::uint32_t waitMs, bool* ready) {
  return WaitFor(handle, true, waitMs, ready);
}

OsError Receive(SocketHandle handle, void* buffer, std::size_t size, std::size_t* received) {
  *received = 0;
  SOCKET s = SocketOf(handle);
  if (s == INVALID_SOCKET) return os::SystemError(WSAENOTSOCK);
  // No flag here prevents waiting: the call returns at once only because SetNonBlocking was
  // applied to the socket earlier. A result of 0 is the peer's orderly close, provided size was
  // not 0.
  int n = recv(s, static_cast<char*>(buffer), LengthOf(size), 0);
  if (n == SOCKET_ERROR) return LastError();
  *received = static_cast<std::size_t>(n);
  return kNoError;
}

OsError Send(SocketHandle handle, const void* data, std::size_t count, std::size_t* sent) {
  *sent = 0;
  SOCKET s = SocketOf(handle);
  if (s == INVALID_SOCKET) return os::SystemError(WSAENOTSOCK);
  // Winsock raises no signal on a broken connection, so no flag is needed. Fewer bytes than count
  // may be taken; the caller sends the rest.
  int n = send(s, static_cast<const char*>(data), LengthOf(count), 0);
  if (n == SOCKET_ERROR) return LastError();
  *sent = static_cast<std::size_t>(n);
  return kNoError;
}

OsError NotASocket() { return os::SystemError(WSAENOTSOCK); }

}  // namespace socket_os
}  // namespace zdf
