// A whole sale as an application makes it: connect, header, items, closing,
// card slip, each confirmed with an enquiry, and the printer sees exactly
// these frames in this order.
#include <gtest/gtest.h>

#include <string>

#include "legacy/default_printer.h"
#include "support/command_wire.h"
#include "support/pty_printer.h"
#include "zorbikdf.h"

namespace {

TEST(Sale, FramesReachThePrinterInOrderAndEachIsConfirmed) {
  zdf_test::PtyPrinter printer;
  // Takes its device path from the pseudo-terminal, so the printer has to exist first.
  zdf_test::TempConfigDir dir{zdf_test::DeviceSection(5, printer.SlavePath())};
  // Scripted before DfConnect, which needs the status reply to succeed.
  printer.Answer("\x1BP0#s\x1B\\", "\x1BP1;0;0;0;0;0;0;0;1/0/0/0/\x1B\\");
  ASSERT_EQ(DfConnect(5), 1) << zdf::ThePrinter().Errors().Text();
  ASSERT_EQ(DfSetRTimeouts(300, 0), 1);
  // Drops the connection traffic, so the final comparison starts with the header frame.
  printer.ClearReceived();

  // The two hex digits closing each payload are 0xFF XORed with the payload bytes; the header's
  // bytes XOR to 75, giving 8A.
  const std::string frames[] = {
      "\x1BP3;2$hLINE 1\rLINE 2\r8A\x1B\\",
      "\x1BP1$lBREAD\r2\rA/3.50/7/A5\x1B\\",
      "\x1BP1;1$lBREAD\r2\rA/3.50/7/0.50/9B\x1B\\",
      "\x1BP1;1;1;0;1;0$eK1\rLINE 1\r10/7/0.50/E2\x1B\\",
      "\x1BP1;2#g01\r00005\r000000000123\rSHOP\rT0000001\rCARD\r************1234\r12\r09\r\r123.45/FC\x1B\\",
  };
  // Keyed on frame plus 0x05, so the reply that DfLastCmdOk accepts depends on the enquiry
  // following that very frame.
  for (int i = 0; i < 5; ++i) printer.Answer(frames[i] + "\x05", "\x6C");

  EXPECT_EQ(DfTrsHdr(3, 2, "LINE 1", "LINE 2", nullptr), 1);
  EXPECT_EQ(DfLastCmdOk(), 1);
  EXPECT_EQ(DfTrsLnSmp(1, "BREAD", "2", 'A', 350, 700), 1);
  EXPECT_EQ(DfLastCmdOk(), 1);
  EXPECT_EQ(DfTrsLnExt(1, 1, "BREAD", "2", 'A', 350, 700, 50), 1);
  EXPECT_EQ(DfLastCmdOk(), 1);
  // One extra line is announced, so the null ones are never needed. Whole amounts lose their
  // decimals: 1000 becomes 10, while 50 becomes 0.50.
  EXPECT_EQ(DfTrsExitOkFull(1, 1, 0, 1, 0, "K1", "LINE 1", nullptr, nullptr, 1000, 700, 50), 1);
  EXPECT_EQ(DfLastCmdOk(), 1);
  EXPECT_EQ(DfTrsCard(1, 2, "01", "00005", "000000000123", "SHOP", "T0000001", "CARD", "************1234", "12", "09",
                      "", 12345),
            1);
  EXPECT_EQ(DfLastCmdOk(), 1);

  std::string expected;
  for (const std::string& f : frames) expected += f + "\x05";
  EXPECT_FRAME(printer.WaitReceived(expected.size()), expected, "the whole sale");
  EXPECT_EQ(zdf::ThePrinter().Errors().Flags(), 0u) << zdf::ThePrinter().Errors().Text();
  EXPECT_EQ(DfDisconnect(), 1);
}

}  // namespace
