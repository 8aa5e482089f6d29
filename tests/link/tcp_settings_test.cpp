// What a remote port's section of the configuration file makes of the link:
// server, TCP port, time-outs and their fall-back to "COMMON", and the opens
// that fail silently before any connection is tried.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <string>
#include <thread>

#include <arpa/inet.h>

#include "legacy/default_printer.h"
#include "link/remote_settings.h"
#include "support/pty_printer.h"
#include "support/tcp_peer.h"

using zdf::ThePrinter;
using zdf_test::TcpPeer;
using zdf_test::TempConfigDir;

namespace {

// The tests write a configuration file into a temporary directory and check it at two levels. The
// first group reads the "COM3" section straight into a settings struct; the second opens port 7 on
// the shared printer's link and inspects the channel that results. The directory must exist before
// the read or the open, and the open tests close the link so that the next one starts afresh.
// Failed opens are also checked for silence: no error flags, no text and no connection at the
// server.
TEST(RemoteSettings, TimeOutsFallBackFromThePortToCommonToFiveSeconds) {
  struct Case {
    const char* ini;
    std::int32_t read;
    std::int32_t write;
  };
  // Each row gives the file and the expected read and write time-outs in milliseconds. In the
  // third row the port's own 700 beats the 3000 in "COMMON", while the write time-out, absent from
  // the port, takes 900 from there.
  const Case cases[] = {
      {"[COM3]\nRemComTCPPort=4001\n", 5000, 5000},
      // One key from "COMMON", the other from the built-in default.
      {"[COMMON]\nRemRdTimeout=3000\n[COM3]\nRemComTCPPort=4001\n", 3000, 5000},
      {"[COMMON]\nRemRdTimeout=3000\nRemWrTimeout=900\n[COM3]\nRemComTCPPort=4001\nRemRdTimeout=700\n", 700, 900},
      // -1 in the port's section is "absent" and defers to "COMMON".
      {"[COMMON]\nRemRdTimeout=3000\n[COM3]\nRemComTCPPort=4001\nRemRdTimeout=-1\n", 3000, 5000},
      // Other values are kept as read, negative ones too; in "COMMON" even -1 is a value.
      {"[COM3]\nRemComTCPPort=4001\nRemRdTimeout=-2\nRemWrTimeout=0\n", -2, 0},
      {"[COMMON]\nRemRdTimeout=-1\n[COM3]\nRemComTCPPort=4001\n", -1, 5000},
      // Another port's keys do not count.
      {"[COM4]\nRemRdTimeout=10\n[COM3]\nRemComTCPPort=4001\n", 5000, 5000},
  };
  for (const Case& c : cases) {
    TempConfigDir dir(c.ini);
    zdf::RemoteSettings s;
    ASSERT_TRUE(zdf::ReadRemoteSettings("COM3", &s)) << c.ini;
    EXPECT_EQ(s.readTimeout, c.read) << c.ini;
    EXPECT_EQ(s.writeTimeout, c.write) << c.ini;
    EXPECT_EQ(s.port, 4001) << c.ini;
  }
}

TEST(RemoteSettings, AcceptsOnlyTcpPortsFrom1024To65535) {
  struct Case {
    const char* line;
    bool accepted;
    unsigned port;
  };
  // Both ends of the range and their outer neighbours. 0x1000 shows that hexadecimal is understood
  // (4096), and 65536 would become 0 if it were cut to 16 bits before the check.
  const Case cases[] = {{"RemComTCPPort=1024", true, 1024},   {"RemComTCPPort=65535", true, 65535},
                        {"RemComTCPPort=0x1000", true, 4096}, {"RemComTCPPort=1023", false, 0},
                        {"RemComTCPPort=80", false, 0},       {"RemComTCPPort=65536", false, 0},
                        {"RemComTCPPort=-4001", false, 0},    {"RemComTCPPort=", false, 0},
                        {"; no port at all", false, 0}};
  for (const Case& c : cases) {
    TempConfigDir dir(std::string("[COM3]\nRemRdTimeout=123\n") + c.line + "\n");
    zdf::RemoteSettings s;
    // A known start value that differs from the 123 in the file, so the check below can tell
    // whether the time-out was read.
    s.readTimeout = 0;
    EXPECT_EQ(zdf::ReadRemoteSettings("COM3", &s), c.accepted) << c.line;
    if (c.accepted) {
      EXPECT_EQ(s.port, c.port) << c.line;
      EXPECT_EQ(s.readTimeout, 123) << c.line;
    } else {
      // A refused port stops the reading before the time-outs.
      EXPECT_EQ(s.readTimeout, 0) << c.line;
    }
  }
}

TEST(RemoteSettings, CutsTheHostTo95Characters) {
  std::string longHost;
  // A running alphabet instead of one repeated letter, so a cut at the wrong place shows. The 95th
  // character, index 94, is 'q' (94 % 26 = 16).
  for (int i = 0; longHost.size() < 200; ++i) longHost += static_cast<char>('a' + i % 26);
  TempConfigDir dir("[COM3]\nRemComTCPPort=4001\nRemComHost=" + longHost + "\n");
  zdf::RemoteSettings s;
  // Filled with non-zero bytes so that the terminator after the 95 characters has to come from the
  // read itself, not from memory that was already zero.
  std::memset(s.host, 'x', sizeof s.host);
  ASSERT_TRUE(zdf::ReadRemoteSettings("COM3", &s));
  EXPECT_EQ(std::string(s.host), longHost.substr(0, 95));

  // The same struct is read into again: a missing host must overwrite the earlier one with an
  // empty string, not leave it standing.
  dir.Rewrite("[COM3]\nRemComTCPPort=4001\n");
  ASSERT_TRUE(zdf::ReadRemoteSettings("COM3", &s));
  EXPECT_STREQ(s.host, "");
}

// The extra text lands in the [COM7] section because it comes last, so it must hold whole key
// lines ending in a newline. A "COMMON" section goes in front of the result.
std::string RemoteSection(int tcpPort, const std::string& host, const std::string& extra = "") {
  return "[COM7]\nRemote=1\nRemComHost=" + host + "\nRemComTCPPort=" + std::to_string(tcpPort) + "\n" + extra;
}

TEST(RemoteOpen, ReachesTheServerByNameWithTheConfiguredTimeOuts) {
  TcpPeer peer;
  // "localhost" has to be looked up, unlike a dotted address. The read time-out comes from
  // "COMMON" and the write time-out from the built-in 5000.
  TempConfigDir dir("[COMMON]\nRemRdTimeout=3000\n" + RemoteSection(peer.Port(), "localhost"));
  zdf::FiscalPrinter& p = ThePrinter();
  ASSERT_EQ(p.GetLink().OpenPort(7), 1);
  EXPECT_TRUE(peer.WaitConnections(1));
  EXPECT_TRUE(p.GetLink().Kind() == zdf::ChannelKind::kTcp);
  EXPECT_NE(p.GetLink().StateFlags() & zdf::STATE_OPEN, 0u);
  EXPECT_EQ(p.GetLink().Tcp().ReadTimeout(), 3000);
  EXPECT_EQ(p.GetLink().Tcp().WriteTimeout(), 5000);
  EXPECT_EQ(p.GetLink().Tcp().Address().family, AF_INET);
  // The address fields hold network byte order, so the expected values are converted before the
  // comparison.
  EXPECT_EQ(p.GetLink().Tcp().Address().portNetworkOrder, htons(static_cast<uint16_t>(peer.Port())));
  EXPECT_EQ(p.GetLink().Tcp().Address().addressNetworkOrder, htonl(INADDR_LOOPBACK));
  for (std::uint8_t zero : p.GetLink().Tcp().Address().zero) EXPECT_EQ(zero, 0);
  EXPECT_EQ(p.Errors().Flags(), 0u);
  EXPECT_STREQ(p.Errors().Text(), "");
  EXPECT_EQ(p.GetLink().Close(), 1);
}

TEST(RemoteOpen, FailsSilentlyOnAPortOutOfRangeOrAHostThatIsNeither) {
  TcpPeer peer;
  // A single label of 64 characters is no host name: the lookup fails on this
  // machine, before any query could leave it.
  const std::string noSuchHost = std::string(64, 'x') + ".invalid";
  // A port below 1024, no port at all, a name that cannot be looked up, and a numeric text with
  // five parts that is no IPv4 address.
  const std::string sections[] = {
      RemoteSection(80, "127.0.0.1"),
      "[COM7]\nRemote=1\nRemComHost=127.0.0.1\n",
      RemoteSection(peer.Port(), noSuchHost),
      RemoteSection(peer.Port(), "300.1.2.3.4"),
  };
  zdf::FiscalPrinter& p = ThePrinter();
  for (const std::string& section : sections) {
    TempConfigDir dir(section);
    EXPECT_EQ(p.GetLink().OpenPort(7), 0) << section;
    EXPECT_TRUE(p.GetLink().Kind() == zdf::ChannelKind::kTcp) << section;
    EXPECT_EQ(p.GetLink().StateFlags() & zdf::STATE_OPEN, 0u) << section;
    // 0 stands for "no socket" here, so a failed open must not leave a handle behind.
    EXPECT_EQ(p.GetLink().Tcp().Socket(), 0) << section;
    EXPECT_EQ(p.Errors().Flags(), 0u) << section;
    EXPECT_STREQ(p.Errors().Text(), "") << section;
    EXPECT_EQ(p.GetLink().Close(), 1) << section;
  }
  // Two of the sections name this listener's real port, so a count of zero shows that those opens
  // gave up before connecting.
  EXPECT_EQ(peer.Connections(), 0);
}

TEST(RemoteOpen, NegativeReadTimeOutMeansAnImmediateTimeOut) {
  TcpPeer peer;
  TempConfigDir dir(RemoteSection(peer.Port(), "127.0.0.1", "RemRdTimeout=-250\n"));
  zdf::FiscalPrinter& p = ThePrinter();
  ASSERT_EQ(p.GetLink().OpenPort(7), 1);
  EXPECT_EQ(p.GetLink().Tcp().ReadTimeout(), -250);
  // Converted straight to 32 unsigned bits, -250 would be 4294967046 ms, a wait of about 49 days.
  EXPECT_EQ(p.GetLink().ReadTimeoutMs(), 0u) << "a negative time-out is no wait, never a negative one";
  std::uint8_t byte = 0;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(p.GetLink().ReadByte(&byte), 0);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // Below 250 as well, so a read that took the time-out's absolute value would fail too.
  EXPECT_LT(ms, 100);
  EXPECT_EQ(p.Errors().Flags(), 0x40u);
  EXPECT_STREQ(p.Errors().Text(), "Error: ReadByte() . . .\nPossible timeout.");
  // A byte already there is still read at once.
  ASSERT_TRUE(peer.WaitConnections(1));
  peer.Send("Z");
  // The read does not wait, so the byte must have reached the library's socket before it is asked
  // for.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(p.GetLink().ReadByte(&byte), 1);
  EXPECT_EQ(byte, 'Z');
  EXPECT_EQ(p.GetLink().Close(), 1);
}

}  // namespace
