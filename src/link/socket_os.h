// TCP sockets as the platform offers them.  One backend file per system
// implements these calls (socket_posix.cpp, socket_win32.cpp); the channel
// logic in tcp.cpp speaks only this vocabulary.
//
// Contract common to every call that takes a socket: kNoSocket,
// kInvalidSocket, and on POSIX the standard descriptors 0 to 2, are never
// handed to the system; such a call fails with the "not a socket" error and
// touches nothing.  After a call that failed, LastError() gives the
// platform's socket error number (errno values on POSIX).
#ifndef ZORBIKDF_LINK_SOCKET_OS_H
#define ZORBIKDF_LINK_SOCKET_OS_H

#include <cstddef>
#include <cstdint>

#include "link/comm_types.h"
#include "link/wait_time.h"

namespace zdf {
namespace socket_os {

// The channel holds no socket (the state of a freshly loaded library).
constexpr SocketHandle kNoSocket = 0;
// A socket could not be created.
constexpr SocketHandle kInvalidSocket = -1;
// AF_INET, the same number on every system this library is built for.
constexpr std::uint16_t kFamilyIpv4 = 2;

// Begins one use of the socket library (Winsock 2.0).  Always true on POSIX,
// which needs no such start.
bool Startup();
// Ends one use begun by a successful Startup.
void Cleanup();

// The IPv4 address of host: a dotted address, else the first IPv4 address a
// name lookup gives.  False when the text is neither.
bool Resolve(const char* host, std::uint32_t* addressNetworkOrder);

std::uint16_t PortToNetwork(std::uint16_t port);

// A new TCP socket, or kInvalidSocket.
SocketHandle Open();
// Connects, blocking until connected or refused.
bool Connect(SocketHandle socket, const Ipv4Address& address);
bool SetNonBlocking(SocketHandle socket);
void Close(SocketHandle socket);

// Waits until socket is readable (or writable) for at most wait.  The count of
// ready sockets (1), 0 on time-out, -1 on failure.
int WaitReadable(SocketHandle socket, const WaitTime& wait);
int WaitWritable(SocketHandle socket, const WaitTime& wait);

// Reads what is there without blocking: the count read, 0 when the peer closed
// the connection, -1 on failure (LastError() == WouldBlock() when nothing is
// waiting).
long Receive(SocketHandle socket, void* buffer, std::size_t size);
// Sends what the connection takes without blocking: the count sent or -1.
// Never raises a signal.
long Send(SocketHandle socket, const void* data, std::size_t count);

// The socket error number of the last failed call, and its reset to 0.
long LastError();
void ClearLastError();
// The error number of "nothing waiting" (WSAEWOULDBLOCK, EWOULDBLOCK).
long WouldBlock();
// The error number of "not a socket" (WSAENOTSOCK, ENOTSOCK).
long NotASocket();

}  // namespace socket_os
}  // namespace zdf

#endif
