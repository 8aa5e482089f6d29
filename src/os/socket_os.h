// TCP sockets as the platform offers them.  One backend file per system
// implements these calls (socket_posix.cpp, socket_win32.cpp); the channel
// logic in tcp_channel.cpp speaks only this vocabulary.
//
// Contract common to every call that takes a socket: kNoSocket,
// kInvalidSocket, and on POSIX the standard descriptors 0 to 2, are never
// handed to the system; such a call fails with NotASocket() and touches
// nothing.  Every call that can fail returns kNoError or the failure,
// classified (kWouldBlock, kConnectionGone, kRefused, kTimedOut, ...) with
// the platform's socket error number beside it, and keeps nothing between
// calls.
#ifndef ZORBIKDF_OS_SOCKET_OS_H
#define ZORBIKDF_OS_SOCKET_OS_H

#include <cstddef>
#include <cstdint>

#include "os/comm_types.h"
#include "os/os_error.h"

namespace zdf {
namespace socket_os {

// The channel holds no socket (the state of a freshly made link).
constexpr SocketHandle kNoSocket = 0;
// A socket could not be created.
constexpr SocketHandle kInvalidSocket = -1;
// AF_INET, the same number on every system this library is built for.
constexpr std::uint16_t kFamilyIpv4 = 2;

// Begins one use of the socket library (Winsock 2.0).  Always succeeds on
// POSIX, which needs no such start.
OsError Startup();
// Ends one use begun by a successful Startup.
void Cleanup();

// The IPv4 address of host: a dotted address, else the first IPv4 address a
// name lookup gives.  Fails when the text is neither.
OsError Resolve(const char* host, std::uint32_t* addressNetworkOrder);

std::uint16_t PortToNetwork(std::uint16_t port);

// A new TCP socket in *out, or kInvalidSocket there on failure.
OsError Open(SocketHandle* out);
OsError SetNonBlocking(SocketHandle socket);
// Connects a non-blocking socket, waiting at most waitMs for the connection
// to be made; kTimedOut when it was not made in time (the attempt may then
// still be under way: such a socket is only good for closing).
OsError Connect(SocketHandle socket, const Ipv4Address& address, std::uint32_t waitMs);
// Sends every block as soon as it is written (no Nagle delay).
OsError SetNoDelay(SocketHandle socket);
void Close(SocketHandle socket);

// Waits until socket is readable (or writable) for at most waitMs; *ready
// tells whether it became so.  An error or a hang-up counts as ready, as
// with select: the call that follows reports it.
OsError WaitReadable(SocketHandle socket, std::uint32_t waitMs, bool* ready);
OsError WaitWritable(SocketHandle socket, std::uint32_t waitMs, bool* ready);

// Reads what is there without blocking.  *received 0 means the peer closed
// the connection; kWouldBlock is returned when nothing is waiting.
OsError Receive(SocketHandle socket, void* buffer, std::size_t size, std::size_t* received);
// Sends what the connection takes without blocking.  Never raises a signal.
OsError Send(SocketHandle socket, const void* data, std::size_t count, std::size_t* sent);

// The failure of a call handed no socket (WSAENOTSOCK, ENOTSOCK), for a
// channel that finds it holds none.
OsError NotASocket();

}  // namespace socket_os
}  // namespace zdf

#endif
