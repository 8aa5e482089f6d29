// TCP sockets on Windows, through Winsock 2.
#include <winsock2.h>

#include <climits>
#include <cstring>

#include "link/socket_os.h"

namespace zdf {
namespace socket_os {
namespace {

static_assert(AF_INET == kFamilyIpv4, "the channel's address family must be AF_INET");
static_assert(static_cast<SocketHandle>(INVALID_SOCKET) == kInvalidSocket, "INVALID_SOCKET must map to kInvalidSocket");

// The system socket behind a handle, or INVALID_SOCKET for the channel's "no
// socket" and "invalid" states, which are never handed to Winsock.
SOCKET SocketOf(SocketHandle socket) {
  // Setting the error by hand makes LastError() report this like a failure of Winsock itself, so
  // callers need only test for INVALID_SOCKET.
  if (socket == kNoSocket || socket == kInvalidSocket) {
    WSASetLastError(WSAENOTSOCK);
    return INVALID_SOCKET;
  }
  return static_cast<SOCKET>(socket);
}

// A negative part becomes 0, so a wait with nothing positive in it only polls.
timeval TimevalOf(const WaitTime& wait) {
  timeval tv;
  tv.tv_sec = wait.seconds < 0 ? 0 : wait.seconds;
  tv.tv_usec = wait.microseconds < 0 ? 0 : wait.microseconds;
  return tv;
}

// Winsock ignores select's first argument. The set holds one socket, so the result is 1 when
// ready, 0 on time-out and -1 on failure.
int WaitFor(SocketHandle handle, bool forWriting, const WaitTime& wait) {
  SOCKET s = SocketOf(handle);
  if (s == INVALID_SOCKET) return -1;
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  timeval tv = TimevalOf(wait);
  int n = forWriting ? select(0, nullptr, &set, nullptr, &tv) : select(0, &set, nullptr, nullptr, &tv);
  return n == SOCKET_ERROR ? -1 : n;
}

// Winsock takes int lengths. A count of 3000000000 is cut to 2147483647, and the caller learns
// from the returned count how much was moved.
int LengthOf(std::size_t count) { return count > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(count); }

}  // namespace

// WSAStartup returns its error directly, so LastError() doesn't explain a failure here. A failed
// start must not be paired with Cleanup.
bool Startup() {
  WSADATA data;
  return WSAStartup(MAKEWORD(2, 0), &data) == 0;
}

void Cleanup() { WSACleanup(); }

bool Resolve(const char* host, std::uint32_t* addressNetworkOrder) {
  unsigned long dotted = inet_addr(host);
  if (dotted != INADDR_NONE) {
    *addressNetworkOrder = static_cast<std::uint32_t>(dotted);
    return true;
  }
  // The entry belongs to Winsock and a later lookup may overwrite it, so the address is copied out
  // at once.
  const hostent* found = gethostbyname(host);
  if (found == nullptr || found->h_addrtype != AF_INET || found->h_length != 4 || found->h_addr_list[0] == nullptr) {
    return false;
  }
  std::memcpy(addressNetworkOrder, found->h_addr_list[0], 4);
  return true;
}

std::uint16_t PortToNetwork(std::uint16_t port) { return htons(port); }

SocketHandle Open() {
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  if (s == INVALID_SOCKET) return kInvalidSocket;
  return static_cast<SocketHandle>(s);
}

// Port and address are already in network order and go in unconverted. OpenRemote and
// ReconnectSocket call this before SetNonBlocking, so the connect blocks until it is decided.
bool Connect(SocketHandle handle, const Ipv4Address& address) {
  SOCKET s = SocketOf(handle);
  if (s == INVALID_SOCKET) return false;
  sockaddr_in to;
  std::memset(&to, 0, sizeof to);
  to.sin_family = AF_INET;
  to.sin_port = address.portNetworkOrder;
  to.sin_addr.s_addr = address.addressNetworkOrder;
  return connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
}

// Receive and Send pass no flag against blocking, so they depend on this call. Without it the
// drain loop in WriteBlockRemote would hang in recv instead of ending on WouldBlock().
bool SetNonBlocking(SocketHandle handle) {
  SOCKET s = SocketOf(handle);
  if (s == INVALID_SOCKET) return false;
  u_long on = 1;
  return ioctlsocket(s, FIONBIO, &on) != SOCKET_ERROR;
}

void Close(SocketHandle handle) {
  SOCKET s = SocketOf(handle);
  if (s != INVALID_SOCKET) closesocket(s);
}

int WaitReadable(SocketHandle handle, const WaitTime& wait) { return WaitFor(handle, false, wait); }

int WaitWritable(SocketHandle handle, const WaitTime& wait) { return WaitFor(handle, true, wait); }

long Receive(SocketHandle handle, void* buffer, std::size_t size) {
  SOCKET s = SocketOf(handle);
  if (s == INVALID_SOCKET) return -1;
  int n = recv(s, static_cast<char*>(buffer), LengthOf(size), 0);
  return n == SOCKET_ERROR ? -1 : n;
}

// May take fewer bytes than asked; WriteBlockRemote advances by the returned count and sends the
// rest on its next attempt.
long Send(SocketHandle handle, const void* data, std::size_t count) {
  SOCKET s = SocketOf(handle);
  if (s == INVALID_SOCKET) return -1;
  int n = send(s, static_cast<const char*>(data), LengthOf(count), 0);
  return n == SOCKET_ERROR ? -1 : n;
}

// Winsock keeps this number per thread, so read it on the thread that failed, before another
// socket call can change it.
long LastError() { return WSAGetLastError(); }

void ClearLastError() { WSASetLastError(0); }

long WouldBlock() { return WSAEWOULDBLOCK; }

long NotASocket() { return WSAENOTSOCK; }

}  // namespace socket_os
}  // namespace zdf
