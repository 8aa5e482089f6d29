// The remote channel against scripted TCP servers on 127.0.0.1 that close,
// stall, refuse or never answer when the test says so.
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "legacy/default_printer.h"
#include "protocol/frame.h"
#include "protocol/reply.h"
#include "support/pty_printer.h"
#include "support/remote_port.h"
#include "support/tcp_peer.h"
#include "zorbikdf.h"

using zdf::ThePrinter;
using zdf_test::Hex;
using zdf_test::MsSince;
using zdf_test::Pause;
using zdf_test::RefusingPort;
using zdf_test::RemoteSection;
using zdf_test::TcpPeer;
using zdf_test::TempConfigDir;

namespace {

constexpr int kPort = zdf_test::kRemotePort;

std::string Frame(const char* payload) {
  char frame[zdf::kFrameArea];
  std::uint32_t length = 0;
  zdf::BuildFrame(payload, frame, &length);
  return std::string(frame, length);
}

bool DescriptorOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }



class RemoteLink : public ::testing::Test {
 protected:
  zdf::FiscalPrinter& p = ThePrinter();

  int Write(const std::string& bytes) { return p.GetLink().WriteBlock(bytes.data(), static_cast<std::uint32_t>(bytes.size())); }
};

TEST_F(RemoteLink, CarriesAFrameAndItsReplyByteForByte) {
  TcpPeer peer;
  TempConfigDir dir(RemoteSection(peer.Port(), "RemRdTimeout=2000\n"));
  const std::string reply = std::string("\x1bP1#X0;0;0;0;0;\r\n\x01\xff") + "\x1b\\";
  peer.Answer(Frame("#s"), reply);
  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1);
  ASSERT_EQ(zdf::SendCommand(p.GetLink(), "#s"), 1);
  std::uint8_t buffer[64];
  ASSERT_EQ(zdf::ReadFrame(p.GetLink(), buffer, 60), static_cast<std::int32_t>(reply.size())) << p.Errors().Text();
  EXPECT_EQ(Hex(std::string(reinterpret_cast<char*>(buffer), reply.size())), Hex(reply));
  EXPECT_EQ(Hex(peer.Received(0)), Hex(Frame("#s")));

  // Every byte value passes unchanged, zero and line ends included.
  std::string block;
  for (int i = 0; i < 256; ++i) block.push_back(static_cast<char>(i));
  ASSERT_EQ(Write(block), 1);
  EXPECT_EQ(Hex(peer.WaitReceived(0, Frame("#s").size() + block.size()).substr(Frame("#s").size())), Hex(block));
  EXPECT_EQ(p.Errors().Flags(), 0u) << p.Errors().Text();
  EXPECT_STREQ(p.Errors().Text(), "");
  EXPECT_EQ(peer.Connections(), 1);
  EXPECT_EQ(p.GetLink().Close(), 1);
}

TEST_F(RemoteLink, ThrowsAwayWhatTheServerSentBeforeTheWrite) {
  TcpPeer peer;
  TempConfigDir dir(RemoteSection(peer.Port(), "RemRdTimeout=2000\n"));
  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1);
  ASSERT_TRUE(peer.WaitConnections(1));
  // More than one drain step holds, so the drain must repeat.
  peer.Send(std::string(5000, 'S') + "\x1b\\");
  Pause(200);
  peer.Answer("ask", "fresh\x1b\\");
  ASSERT_EQ(Write("ask"), 1);
  std::uint8_t buffer[32];
  ASSERT_EQ(zdf::ReadFrame(p.GetLink(), buffer, 30), 7) << p.Errors().Text();
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 7), "fresh\x1b\\");
  EXPECT_EQ(p.Errors().Flags(), 0u) << p.Errors().Text();
  EXPECT_EQ(p.GetLink().Close(), 1);
}

TEST_F(RemoteLink, ReconnectsWhenTheServerClosedTheConnection) {
  TcpPeer peer;
  TempConfigDir dir(RemoteSection(peer.Port(), "RemRdTimeout=2000\n"));
  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1);
  ASSERT_TRUE(peer.WaitConnections(1));
  peer.CloseNewest();

  // Reading notices the end but does not mend it.
  std::uint8_t byte;
  EXPECT_EQ(p.GetLink().ReadByte(&byte), 0);
  EXPECT_EQ(p.Errors().Flags(), 0x40u);
  EXPECT_STREQ(p.Errors().Text(), "Error: ReadByte() . . .\nError number: (0).");
  EXPECT_EQ(peer.Connections(), 1);

  const std::string block = Frame("$h");
  ASSERT_EQ(Write(block), 1) << p.Errors().Text();
  ASSERT_TRUE(peer.WaitConnections(2));
  EXPECT_EQ(Hex(peer.WaitReceived(1, block.size())), Hex(block));
  EXPECT_TRUE(peer.WaitClosedByClient(0));
  EXPECT_EQ(peer.Received(0), "");
  EXPECT_NE(p.GetLink().StateFlags() & zdf::STATE_OPEN, 0u);
  EXPECT_EQ(p.Errors().Flags(), 0x40u) << "the write records nothing";

  // The next command goes over the new connection as well.
  ASSERT_EQ(Write("next"), 1);
  EXPECT_EQ(peer.WaitReceived(1, block.size() + 4).substr(block.size()), "next");
  EXPECT_EQ(peer.Connections(), 2);
  EXPECT_EQ(p.GetLink().Close(), 1);
}

TEST_F(RemoteLink, ReportsAFailedReconnectWithItsErrorNumber) {
  TcpPeer peer;
  TempConfigDir dir(RemoteSection(peer.Port(), "RemRdTimeout=2000\n"));
  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1);
  ASSERT_TRUE(peer.WaitConnections(1));
  peer.StopListening();
  peer.CloseNewest();
  std::uint8_t byte;
  EXPECT_EQ(p.GetLink().ReadByte(&byte), 0);

  EXPECT_EQ(Write("lost"), 0);
  EXPECT_EQ(std::string(p.Errors().Text()), std::to_string(ECONNREFUSED) + ": WSAGetLastError");
  EXPECT_EQ(p.Errors().Flags(), 0x40u) << "only the read set a bit";
  EXPECT_NE(p.GetLink().StateFlags() & zdf::STATE_OPEN, 0u) << "a failed reconnect leaves the link to ClosePort";
  EXPECT_EQ(p.GetLink().Close(), 1);
  EXPECT_EQ(p.GetLink().StateFlags() & zdf::STATE_OPEN, 0u);
  EXPECT_EQ(peer.Connections(), 1);
}

TEST_F(RemoteLink, AFailedSendReconnectsAndSendsTheBlockOnce) {
  // A send on a broken connection must not kill the application with SIGPIPE.
  signal(SIGPIPE, SIG_DFL);
  TcpPeer::Options options;
  options.reading = false;  // the peer must not answer the shut-down side with its own end
  TcpPeer peer(options);
  TempConfigDir dir(RemoteSection(peer.Port()));
  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1);
  ASSERT_TRUE(peer.WaitConnections(1));
  // The connection can no longer send, though nothing has come in to say so.
  ASSERT_EQ(shutdown(static_cast<int>(p.GetLink().Tcp().Socket()), SHUT_WR), 0);

  const std::string block = Frame("$l") + Frame("$e");
  ASSERT_EQ(Write(block), 1) << p.Errors().Text();
  ASSERT_TRUE(peer.WaitConnections(2));
  peer.ResumeReading();
  EXPECT_EQ(Hex(peer.WaitReceived(1, block.size())), Hex(block));
  EXPECT_TRUE(peer.WaitClosedByClient(0));
  EXPECT_EQ(peer.Received(0), "");
  Pause(100);
  EXPECT_EQ(peer.Received(1).size(), block.size()) << "sent once";
  EXPECT_EQ(p.Errors().Flags(), 0u);
  EXPECT_STREQ(p.Errors().Text(), "");
  EXPECT_EQ(p.GetLink().Close(), 1);
}

TEST_F(RemoteLink, AServerThatStopsTakingDataEndsTheWriteWithTheCountSent) {
  TcpPeer::Options options;
  options.receiveBuffer = 4096;
  options.reading = false;
  TcpPeer peer(options);
  TempConfigDir dir(RemoteSection(peer.Port(), "RemWrTimeout=300\n"));
  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1);
  // Far more than the system buffers on both ends hold.
  std::string block(16u << 20, '\0');
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>('A' + i % 23);

  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Write(block), 0);
  long long ms = MsSince(start);
  EXPECT_GE(ms, 290);
  EXPECT_LT(ms, 2000) << "at most two waits of the write time-out";
  long sent = -1;
  ASSERT_EQ(std::sscanf(p.Errors().Text(), "Probable Write Timeout: Total of %ld bytes sent", &sent), 1) << p.Errors().Text();
  EXPECT_EQ(std::string(p.Errors().Text()), "Probable Write Timeout: Total of " + std::to_string(sent) + " bytes sent");
  EXPECT_GT(sent, 0);
  EXPECT_LT(sent, static_cast<long>(block.size()));
  EXPECT_EQ(p.Errors().Flags(), 0u);

  // What the message counts is exactly what reaches the server.
  peer.ResumeReading();
  std::string got = peer.WaitReceived(0, static_cast<std::size_t>(sent), 10000);
  Pause(200);
  got = peer.Received(0);
  EXPECT_EQ(got.size(), static_cast<std::size_t>(sent));
  EXPECT_TRUE(got == block.substr(0, got.size()));
  EXPECT_EQ(p.GetLink().Close(), 1);
}

TEST_F(RemoteLink, ASilentServerTimesTheReadOutAfterOneAndAHalfSeconds) {
  TcpPeer peer;
  TempConfigDir dir(RemoteSection(peer.Port(), "RemRdTimeout=1500\n"));
  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1);
  std::uint8_t byte = 0;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(p.GetLink().ReadByte(&byte), 0);
  long long ms = MsSince(start);
  EXPECT_GE(ms, 1490);
  EXPECT_LT(ms, 2500);
  EXPECT_EQ(p.Errors().Flags(), 0x40u);
  EXPECT_STREQ(p.Errors().Text(), "Error: ReadByte() . . .\nPossible timeout.");
  EXPECT_EQ(p.GetLink().Close(), 1);
}

// Descriptor 0 must survive whatever the channel's "no socket" state does.
class StandardInputGuard {
 public:
  StandardInputGuard() {
    if (!DescriptorOpen(0)) opened_ = open("/dev/null", O_RDONLY) == 0;
  }
  ~StandardInputGuard() {
    if (opened_) close(0);
  }

 private:
  bool opened_ = false;
};

TEST_F(RemoteLink, ARefusedConnectionFailsSilentlyAndDisconnectingAfterItReleasesNothing) {
  StandardInputGuard stdinGuard;
  ASSERT_TRUE(DescriptorOpen(0));
  RefusingPort refusing;
  TempConfigDir dir(RemoteSection(refusing.Port()));
  EXPECT_EQ(DfConnect(kPort), 0);
  EXPECT_TRUE(p.GetLink().Kind() == zdf::ChannelKind::kTcp);
  EXPECT_EQ(p.GetLink().StateFlags() & zdf::STATE_OPEN, 0u);
  EXPECT_EQ(p.Errors().Flags(), 0u);
  EXPECT_STREQ(p.Errors().Text(), "");

  EXPECT_EQ(DfDisconnect(), 1);
  EXPECT_EQ(DfDisconnect(), 1);
  EXPECT_TRUE(DescriptorOpen(0));
  EXPECT_EQ(p.Errors().Flags(), 0u);

  // With nothing held, reads and writes fail without touching any descriptor.
  std::uint8_t byte;
  EXPECT_EQ(p.GetLink().ReadByte(&byte), 0);
  EXPECT_EQ(std::string(p.Errors().Text()), "Error: ReadByte() . . .\nError number: (" + std::to_string(ENOTSOCK) + ").");
  EXPECT_EQ(Write("x"), 0);
  EXPECT_EQ(std::string(p.Errors().Text()), std::to_string(ENOTSOCK) + ": WSAGetLastError recv");
  EXPECT_EQ(p.Errors().Flags(), 0x40u);
  EXPECT_TRUE(DescriptorOpen(0));
}

TEST_F(RemoteLink, DisconnectingTwiceReleasesOnlyWhatTheChannelHolds) {
  StandardInputGuard stdinGuard;
  TcpPeer peer;
  TempConfigDir dir(RemoteSection(peer.Port()));
  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1);
  const int socketFd = static_cast<int>(p.GetLink().Tcp().Socket());
  EXPECT_GT(socketFd, 2);
  EXPECT_EQ(DfDisconnect(), 1);
  EXPECT_TRUE(peer.WaitClosedByClient(0));
  EXPECT_EQ(p.GetLink().StateFlags() & zdf::STATE_OPEN, 0u);
  EXPECT_TRUE(p.GetLink().Kind() == zdf::ChannelKind::kTcp);

  // The application's next descriptor takes the number the socket had.
  int mine = open("/dev/null", O_RDONLY);
  ASSERT_EQ(mine, socketFd);
  EXPECT_EQ(DfDisconnect(), 1);
  EXPECT_TRUE(DescriptorOpen(mine));
  EXPECT_TRUE(DescriptorOpen(0));
  close(mine);
  EXPECT_EQ(p.Errors().Flags(), 0u);
  EXPECT_STREQ(p.Errors().Text(), "");
}

TEST_F(RemoteLink, OpeningAnOpenLinkClosesTheOldConnectionFirst) {
  TcpPeer peer;
  TempConfigDir dir(RemoteSection(peer.Port()));
  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1);
  ASSERT_TRUE(peer.WaitConnections(1));
  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1);
  ASSERT_TRUE(peer.WaitConnections(2));
  EXPECT_TRUE(peer.WaitClosedByClient(0));
  ASSERT_EQ(Write("second"), 1);
  EXPECT_EQ(peer.WaitReceived(1, 6), "second");
  EXPECT_EQ(peer.Received(0), "");
  EXPECT_EQ(p.GetLink().Close(), 1);
  EXPECT_TRUE(peer.WaitClosedByClient(1));
}

TEST_F(RemoteLink, SerialOnlyExportsReturnZeroAndLeaveTheConnectionAlone) {
  TcpPeer peer;
  TempConfigDir dir(RemoteSection(peer.Port(), "RemRdTimeout=1000\n"));
  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1);
  ASSERT_TRUE(peer.WaitConnections(1));
  peer.Send("abc");
  Pause(100);
  EXPECT_EQ(DfClearInBuff(), 0);
  EXPECT_EQ(DfClearOutBuff(), 0);
  EXPECT_EQ(DfSetRTimeouts(10, 0), 0);
  // The unread input is still there and the remote read time-out unchanged.
  std::uint8_t bytes[3] = {0, 0, 0};
  for (std::uint8_t& b : bytes) EXPECT_EQ(p.GetLink().ReadByte(&b), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 3), "abc");
  EXPECT_EQ(p.GetLink().Tcp().ReadTimeout(), 1000);
  ASSERT_EQ(Write("ok"), 1);
  EXPECT_EQ(peer.WaitReceived(0, 2), "ok");
  EXPECT_EQ(peer.Connections(), 1);
  EXPECT_EQ(p.Errors().Flags(), 0u) << p.Errors().Text();
  EXPECT_EQ(p.GetLink().Close(), 1);
}

}  // namespace
