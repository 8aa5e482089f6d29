// A remote link recovers and never hangs: a write finds a connection that is
// gone and makes a new one, every connect is bounded by the write time-out,
// and every connection sends without Nagle's delay.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "legacy/default_printer.h"
#include "protocol/frame.h"
#include "support/command_frame.h"
#include "support/pty_printer.h"
#include "support/remote_port.h"
#include "support/tcp_peer.h"
#include "zorbikdf.h"

using zdf::ThePrinter;
using zdf_test::FullListener;
using zdf_test::Hex;
using zdf_test::MsSince;
using zdf_test::Pause;
using zdf_test::RemoteSection;
using zdf_test::TcpPeer;
using zdf_test::TempConfigDir;

namespace {

// These tests open the shared printer's link to a local TCP server, break or block the connection,
// and check what the next command makes of it. Commands go out through the Df calls, and their
// outcome is read from the link and error state of the same printer. Because that printer outlives
// each test, every test ends by closing the link. The configuration must be written before the
// open, since it carries the port the server happened to get.
constexpr int kPort = zdf_test::kRemotePort;

// Starts from -1, so a query that fails gives a value that is neither off (0) nor on and cannot
// pass the comparison with 1.
int NoDelayOf(zdf::SocketHandle socket) {
  int on = -1;
  socklen_t length = sizeof on;
  getsockopt(static_cast<int>(socket), IPPROTO_TCP, TCP_NODELAY, &on, &length);
  return on;
}

const std::string kDailyReport = zdf_test::Framed("0#r");

TEST(TcpRecovery, AWriteAfterAFailedReconnectConnectsAgainOnceTheServerIsBack) {
  TcpPeer peer;
  TempConfigDir dir(RemoteSection(peer.Port()));
  zdf::FiscalPrinter& p = ThePrinter();
  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1);
  ASSERT_TRUE(peer.WaitConnections(1));
  peer.StopListening();
  peer.CloseNewest();
  // Gives the close time to reach the library's socket. Without the wait the write could still
  // find a connection that looks alive.
  Pause(100);
  // The listener is gone, so the reconnect inside this write is refused, and the error text
  // carries that errno.
  EXPECT_EQ(DfDayRepStd(), 0);
  EXPECT_EQ(std::string(p.Errors().Text()), std::to_string(ECONNREFUSED) + ": WSAGetLastError");

  ASSERT_TRUE(peer.ResumeListening());
  EXPECT_EQ(DfDayRepStd(), 1) << p.Errors().Text();
  ASSERT_TRUE(peer.WaitConnections(2));
  // Connections count from 0, so 1 is the one made after the break. The whole report must arrive
  // there, not just a remainder.
  EXPECT_EQ(Hex(peer.WaitReceived(1, kDailyReport.size())), Hex(kDailyReport));
  // The refusal recorded by the first report must not linger once a later write succeeds.
  EXPECT_EQ(p.Errors().Flags(), 0u);
  EXPECT_EQ(p.GetLink().Close(), 1);
}

TEST(TcpRecovery, AnIdleConnectionTheServerResetIsReplacedByTheNextWrite) {
  TcpPeer peer;
  TempConfigDir dir(RemoteSection(peer.Port()));
  zdf::FiscalPrinter& p = ThePrinter();
  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1);
  ASSERT_TRUE(peer.WaitConnections(1));
  // A reset rather than an orderly close: the library sees a broken connection, and the
  // replacement must still leave no error text.
  peer.ResetNewest();
  Pause(100);
  EXPECT_EQ(DfDayRepStd(), 1) << p.Errors().Text();
  ASSERT_TRUE(peer.WaitConnections(2));
  EXPECT_EQ(Hex(peer.WaitReceived(1, kDailyReport.size())), Hex(kDailyReport));
  EXPECT_STREQ(p.Errors().Text(), "");
  EXPECT_EQ(p.GetLink().Close(), 1);
}

TEST(TcpRecovery, AConnectToAFullAcceptQueueEndsWithTheWriteTimeOut) {
  FullListener listener;
  ASSERT_TRUE(listener.Fill()) << "no connect to the listener hangs on this system";
  TempConfigDir dir(RemoteSection(listener.Port(), "RemWrTimeout=300\n"));
  zdf::FiscalPrinter& p = ThePrinter();
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(DfConnect(kPort), 0);
  long long ms = MsSince(start);
  // The window around the configured 300 ms: 20 ms early is tolerated for timer rounding, while
  // 1500 stays far below the 5000 ms default, so a time-out that was not read from the file would
  // fail.
  EXPECT_GE(ms, 280);
  EXPECT_LT(ms, 1500);
  EXPECT_EQ(p.GetLink().Fault().kind, zdf::LinkFaultKind::kConnectTimeout);
  EXPECT_EQ(p.GetLink().Fault().systemError, ETIMEDOUT);
  EXPECT_EQ(p.Errors().Flags(), 0u) << "a remote connect that fails stays silent";
  EXPECT_STREQ(p.Errors().Text(), "");
  EXPECT_EQ(p.GetLink().StateFlags() & zdf::STATE_OPEN, 0u);
  // Disconnecting succeeds although the connect never opened the link.
  EXPECT_EQ(DfDisconnect(), 1);
}

TEST(TcpRecovery, AReconnectToAFullAcceptQueueEndsWithTheWriteTimeOut) {
  FullListener listener;
  TempConfigDir dir(RemoteSection(listener.Port(), "RemWrTimeout=300\n"));
  zdf::FiscalPrinter& p = ThePrinter();
  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1);
  int accepted = listener.AcceptOne();
  ASSERT_GE(accepted, 0);
  // The order matters: the link connects while the queue has room, and the queue is filled before
  // the accepted end is closed. The reconnect then finds no free place and has to wait.
  ASSERT_TRUE(listener.Fill());
  close(accepted);
  Pause(100);
  // The second round shows that a timed-out reconnect leaves the link ready to try again, with the
  // same bound and the same error.
  for (int round = 0; round < 2; ++round) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(DfDayRepStd(), 0);
    long long ms = MsSince(start);
    EXPECT_GE(ms, 280) << round;
    EXPECT_LT(ms, 1500) << round;
    EXPECT_EQ(std::string(p.Errors().Text()), std::to_string(ETIMEDOUT) + ": WSAGetLastError") << round;
    EXPECT_EQ(p.GetLink().Fault().kind, zdf::LinkFaultKind::kConnectTimeout) << round;
  }
  EXPECT_EQ(p.GetLink().Close(), 1);
}

TEST(TcpRecovery, EveryConnectionSendsWithoutDelay) {
  TcpPeer peer;
  TempConfigDir dir(RemoteSection(peer.Port()));
  zdf::Link& link = ThePrinter().GetLink();
  ASSERT_EQ(link.OpenPort(kPort), 1);
  EXPECT_EQ(NoDelayOf(link.Tcp().Socket()), 1);
  ASSERT_TRUE(peer.WaitConnections(1));
  peer.CloseNewest();
  Pause(100);
  ASSERT_EQ(DfBel(), 1);
  ASSERT_TRUE(peer.WaitConnections(2));
  // The socket is asked for again because the reconnect made a new one, and the option belongs to
  // a socket, not to the link.
  EXPECT_EQ(NoDelayOf(link.Tcp().Socket()), 1) << "after the reconnect too";
  EXPECT_EQ(link.Close(), 1);
}

}  // namespace
