// The remote channel through Debian's serial-port server: library -> TCP ->
// ser2net -> pseudo-terminal -> scripted printer, and back.  The test runs its
// own ser2net on 127.0.0.1 and ends it by its process id.
#include <gtest/gtest.h>

#include <string>

#include "core/printer.h"
#include "support/pty_printer.h"
#include "support/tcp_peer.h"

using zdf::ThePrinter;
using zdf_test::Hex;
using zdf_test::PtyPrinter;
using zdf_test::Ser2Net;
using zdf_test::TempConfigDir;

namespace {

constexpr int kPort = 4;

std::string Frame(const char* payload) {
  char frame[zdf::kFrameArea];
  std::uint32_t length = 0;
  ThePrinter().BuildFrame(payload, frame, &length);
  return std::string(frame, length);
}

std::string ReadReply() {
  std::uint8_t buffer[128];
  std::int32_t n = ThePrinter().ReadFrame(buffer, 120);
  if (n < 0) return std::string("read failed: ") + ThePrinter().lastError;
  return std::string(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(n));
}

TEST(Ser2NetLink, CarriesAReceiptToTheLineAndReconnectsAfterTheServerRestarts) {
  if (!Ser2Net::Installed()) GTEST_SKIP() << Ser2Net::kProgram << " is not installed; scripts/setup.sh installs it";
  // The library must not open the pseudo-terminal itself: ser2net does.
  PtyPrinter printer;
  const int tcpPort = zdf_test::FreePort();
  Ser2Net server(tcpPort, printer.SlavePath());
  ASSERT_TRUE(server.Start()) << server.Log();
  TempConfigDir dir("[COM4]\nRemote=1\nRemComHost=127.0.0.1\nRemComTCPPort=" + std::to_string(tcpPort) +
                    "\nRemRdTimeout=3000\n");
  zdf::FiscalPrinter& p = ThePrinter();
  ASSERT_EQ(p.OpenPort(kPort), 1);

  const char* receipt[] = {"0$h", "1$lCHLEB\r1\rA/3.50/3.50/", "1$lMLEKO \xA3" "ACIATE\r2\rB/2.10/4.20/",
                           "1;0$e/7.70/7.70/"};
  std::string expected;
  for (const char* payload : receipt) {
    ASSERT_EQ(p.SendCommand(payload), 1) << payload << ": " << p.lastError;
    expected += Frame(payload);
  }
  EXPECT_EQ(Hex(printer.WaitReceived(expected.size())), Hex(expected));

  const std::string status = "\x1bP1#X0;0;8;0;0;\x1b\\";
  printer.Answer(Frame("#s"), status);
  ASSERT_EQ(p.SendCommand("#s"), 1);
  EXPECT_EQ(Hex(ReadReply()), Hex(status));

  // The server goes away between two commands and comes back on its port.
  const pid_t first = server.Pid();
  server.Stop();
  ASSERT_TRUE(server.Start()) << server.Log();
  EXPECT_NE(server.Pid(), first);
  printer.ClearReceived();

  const std::string next = Frame("0$h");
  ASSERT_EQ(p.SendCommand("0$h"), 1) << p.lastError;
  EXPECT_EQ(Hex(printer.WaitReceived(next.size())), Hex(next));
  printer.Answer(Frame("#s"), status);
  ASSERT_EQ(p.SendCommand("#s"), 1) << p.lastError;
  EXPECT_EQ(Hex(ReadReply()), Hex(status));
  EXPECT_EQ(Hex(printer.Received()), Hex(next + Frame("#s")));
  EXPECT_EQ(p.errorFlags, 0u) << p.lastError;
  EXPECT_EQ(p.ClosePort(), 1);
}

}  // namespace
