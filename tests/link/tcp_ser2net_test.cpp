// The remote channel through Debian's serial-port server: library -> TCP ->
// ser2net -> pseudo-terminal -> scripted printer, and back.  The test runs its
// own ser2net on 127.0.0.1 and ends it by its process id.
#include <gtest/gtest.h>

#include <string>

#include "legacy/default_printer.h"
#include "protocol/frame.h"
#include "protocol/reply.h"
#include "support/pty_printer.h"
#include "support/tcp_peer.h"
#include "zorbikdf.h"

using zdf::ThePrinter;
using zdf_test::Hex;
using zdf_test::PtyPrinter;
using zdf_test::Ser2Net;
using zdf_test::TempConfigDir;

namespace {

constexpr int kPort = 4;

const std::string kStatusQuery = "\x1bP0#s\x1b\\";
const std::string kStatusReply = "\x1bP1;0;0;0;0;0;0;0;1/0/0/0/\x1b\\";
// The receipt's frames, as the printer must see them.
const std::string kHeader = "\x1bP3;2$hLINE 1\rLINE 2\r8A\x1b\\";
const std::string kLine = "\x1bP1$lBREAD\r2\rA/3.50/7/A5\x1b\\";
const std::string kLineWithDiscount = "\x1bP1;1$lBREAD\r2\rA/3.50/7/0.50/9B\x1b\\";
const std::string kClosing = "\x1bP1;1;1;0;1;0$eK1\rLINE 1\r10/7/0.50/E2\x1b\\";
const std::string kBareHeader = "\x1bP3$h80\x1b\\";
const std::string kEnq = "\x05";
// Status byte: online, last command executed.
const std::string kStatusByte = "\x6c";

TEST(Ser2NetLink, CarriesAReceiptToTheLineAndReconnectsAfterTheServerRestarts) {
  if (!Ser2Net::Installed()) GTEST_SKIP() << Ser2Net::kProgram << " is not installed; scripts/setup.sh installs it";
  // The library must not open the pseudo-terminal itself: ser2net does.
  PtyPrinter printer;
  const int tcpPort = zdf_test::FreePort();
  Ser2Net server(tcpPort, printer.SlavePath());
  ASSERT_TRUE(server.Start()) << server.Log();
  TempConfigDir dir("[COM4]\nRemote=1\nRemComHost=127.0.0.1\nRemComTCPPort=" + std::to_string(tcpPort) +
                    "\nRemRdTimeout=3000\n");
  printer.Answer(kStatusQuery, kStatusReply);
  printer.Answer(kHeader + kLine + kLineWithDiscount + kClosing + kEnq, kStatusByte);

  ASSERT_EQ(DfConnect(kPort), 1) << ThePrinter().Errors().Text();
  EXPECT_TRUE(ThePrinter().GetLink().Kind() == zdf::ChannelKind::kTcp);
  EXPECT_EQ(DfTrsHdr(3, 2, "LINE 1", "LINE 2", nullptr), 1);
  EXPECT_EQ(DfTrsLnSmp(1, "BREAD", "2", 'A', 350, 700), 1);
  EXPECT_EQ(DfTrsLnExt(1, 1, "BREAD", "2", 'A', 350, 700, 50), 1);
  EXPECT_EQ(DfTrsExitOkFull(1, 1, 0, 1, 0, "K1", "LINE 1", nullptr, nullptr, 1000, 700, 50), 1);
  EXPECT_EQ(DfLastCmdOk(), 1) << ThePrinter().Errors().Text();
  const std::string wire = std::string("\x18") + "\x1bP0$e8E\x1b\\" + kStatusQuery + kHeader + kLine +
                           kLineWithDiscount + kClosing + kEnq;
  EXPECT_EQ(Hex(printer.WaitReceived(wire.size())), Hex(wire));

  // The server goes away between two commands and comes back on its port.
  const pid_t first = server.Pid();
  server.Stop();
  ASSERT_TRUE(server.Start()) << server.Log();
  EXPECT_NE(server.Pid(), first);
  printer.ClearReceived();
  printer.Answer(kBareHeader + kEnq, kStatusByte);

  EXPECT_EQ(DfTrsHdr(3, 0, nullptr, nullptr, nullptr), 1) << ThePrinter().Errors().Text();
  EXPECT_EQ(DfLastCmdOk(), 1) << ThePrinter().Errors().Text();
  EXPECT_EQ(Hex(printer.WaitReceived(kBareHeader.size() + 1)), Hex(kBareHeader + kEnq));
  EXPECT_EQ(ThePrinter().Errors().Flags(), 0u) << ThePrinter().Errors().Text();
  EXPECT_EQ(DfDisconnect(), 1);
  EXPECT_EQ(DfDisconnect(), 1);
  EXPECT_EQ(ThePrinter().GetLink().StateFlags() & zdf::STATE_OPEN, 0u);
}

}  // namespace
