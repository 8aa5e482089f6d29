// The socket backend hands its failures up already classified, with the
// system's number beside the kind only for messages: the channel above
// decides on the kind alone.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cerrno>

#include "os/os_error.h"
#include "os/socket_os.h"
#include "support/tcp_peer.h"

namespace {

using zdf::OsErrorKind;
namespace socket_os = zdf::socket_os;

// Port and address must both be in network byte order. The port is narrowed to 16 bits first.
zdf::Ipv4Address Loopback(int port) {
  zdf::Ipv4Address address{};
  address.family = socket_os::kFamilyIpv4;
  address.portNetworkOrder = socket_os::PortToNetwork(static_cast<std::uint16_t>(port));
  address.addressNetworkOrder = htonl(INADDR_LOOPBACK);
  return address;
}

// An OsError tests true when it holds a failure, so EXPECT_FALSE means the call worked. ASSERT
// can't be used in a function that returns a value. The caller closes the handle.
zdf::SocketHandle NonBlockingSocket() {
  zdf::SocketHandle socket = socket_os::kInvalidSocket;
  EXPECT_FALSE(socket_os::Open(&socket));
  EXPECT_FALSE(socket_os::SetNonBlocking(socket));
  return socket;
}

TEST(SocketFailures, AreClassifiedAtTheEdge) {
  zdf_test::RefusingPort refusing;
  zdf::SocketHandle socket = NonBlockingSocket();
  zdf::OsError error = socket_os::Connect(socket, Loopback(refusing.Port()), 1000);
  EXPECT_EQ(error.kind, OsErrorKind::kRefused);
  EXPECT_EQ(error.code, ECONNREFUSED);
  socket_os::Close(socket);

  zdf_test::TcpPeer peer;
  socket = NonBlockingSocket();
  ASSERT_FALSE(socket_os::Connect(socket, Loopback(peer.Port()), 1000));
  char buffer[8];
  std::size_t received = 0;
  // The peer is connected but silent. Only because the socket is non-blocking does this return at
  // once instead of hanging the test.
  error = socket_os::Receive(socket, buffer, sizeof buffer, &received);
  EXPECT_EQ(error.kind, OsErrorKind::kWouldBlock) << "nothing sent yet";
  // Starts true so that the false below proves the wait wrote it. Running out of time is reported
  // through this flag and not as an error.
  bool ready = true;
  EXPECT_FALSE(socket_os::WaitReadable(socket, 50, &ready));
  EXPECT_FALSE(ready) << "a wait of 50 ms ends unready when nothing came";
  socket_os::Close(socket);

  // A handle that names no socket of ours never reaches the system.
  for (zdf::SocketHandle none : {socket_os::kNoSocket, socket_os::kInvalidSocket, zdf::SocketHandle{2}}) {
    // Descriptor 2 is normally standard error, open but not a socket of this backend, so being
    // open isn't enough to be accepted.
    error = socket_os::Send(none, "x", 1, &received);
    EXPECT_EQ(error.kind, OsErrorKind::kNotASocket) << none;
    EXPECT_EQ(error, socket_os::NotASocket()) << none;
  }
}

TEST(SystemErrors, KeepTheNumberOfWhatTheyDoNotTellApart) {
  EXPECT_FALSE(zdf::os::SystemError(0)) << "no number is no failure";
  // EDOM belongs to the maths functions and has no kind of its own here, so it shows the fallback:
  // kOther, with the number kept for the message.
  const zdf::OsError other = zdf::os::SystemError(EDOM);
  EXPECT_EQ(other.kind, OsErrorKind::kOther);
  EXPECT_EQ(other.code, EDOM);
  EXPECT_EQ(zdf::os::SystemError(EAGAIN).kind, OsErrorKind::kWouldBlock);
  EXPECT_EQ(zdf::os::SystemError(EPIPE).kind, OsErrorKind::kConnectionGone);
}

}  // namespace
