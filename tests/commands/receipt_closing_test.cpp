// The receipt closings as they reach a printer on a pty.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "legacy/default_printer.h"
#include "support/command_wire.h"
#include "zorbikdf.h"

using zdf_test::Framed;

namespace {

using Case = zdf_test::WireCase;
using ReceiptClosing = zdf_test::CommandWire;

// Checks the bytes that the receipt cancel and the three closing calls put on the line. A table
// row holds a label, a lambda that makes one call, and the frame expected from it, and the
// fixture's ExpectFrames gets the whole table. Rows with a check sum in the literal spell out the
// full frame, while the others give Framed only the body. The last test runs without the fixture
// and looks at return values and the error record instead.
const std::string k41a(41, 'a');
const std::string k41b(41, 'b');
const std::string k41c(41, 'c');
const std::string k30Code = "123456789012345678901234567890";
const std::string k300(300, 'L');

// The check sum starts at 0xFF and takes in the body bytes by exclusive or. For the cancel body
// 0$e that is 0xFF ^ 0x30 ^ 0x24 ^ 0x65 = 0x8E. Amounts are in hundredths and lose their decimals
// when whole: 1000 becomes 10, 50 becomes 0.50. The last row passes a discount of 50, but mode 0
// keeps it out of the body.
TEST_F(ReceiptClosing, WorkedExamplesCarryTheirCheckSums) {
  const Case cases[] = {
      {"cancel", [] { return DfTrsExitCancel(); }, "\x1BP0$e8E\x1B\\"},
      {"short closing", [] { return DfTrsExitOkStd(1, "K1", 1000, 700); }, "\x1BP1;1$eK1\r10/7/C4\x1B\\"},
      {"short closing, negative total", [] { return DfTrsExitOkStd(1, "K1", 0, -150); }, Framed("1;1$eK1\r0/-1.50/")},
      {"closing with lines", [] { return DfTrsExitOkExt(1, 2, 0, "K1", "LINE 1", "LINE 2", nullptr, 1000, 700); },
       "\x1BP1;1;2;0$eK1\rLINE 1\rLINE 2\r10/7/C5\x1B\\"},
      {"full closing with a line and discount",
       [] { return DfTrsExitOkFull(1, 1, 0, 1, 0, "K1", "LINE 1", nullptr, nullptr, 1000, 700, 50); },
       "\x1BP1;1;1;0;1;0$eK1\rLINE 1\r10/7/0.50/E2\x1B\\"},
      {"full closing without lines or discount",
       [] { return DfTrsExitOkFull(1, 0, 0, 0, 0, "K1", nullptr, nullptr, nullptr, 1000, 700, 50); },
       Framed("1;1;0;0;0;0$eK1\r10/7/")},
  };
  ExpectFrames(cases, sizeof cases / sizeof cases[0]);
}

// Null pointers stand for the lines the count does not ask for: reading one
// would crash the test.
TEST_F(ReceiptClosing, ALineCountAboveThreeMeansNoLines) {
  // The count is reduced to its low byte before it is held against 3: 257 becomes 1 and sends L1,
  // 260 becomes 4 and sends no line. The count field then reads 0, in step with the missing lines.
  const Case cases[] = {
      {"count 4", [] { return DfTrsExitOkExt(1, 4, 0, "K", nullptr, nullptr, nullptr, 100, 100); },
       Framed("1;1;0;0$eK\r1/1/")},
      {"count 255", [] { return DfTrsExitOkExt(1, 255, 0, "K", nullptr, nullptr, nullptr, 100, 100); },
       Framed("1;1;0;0$eK\r1/1/")},
      {"count 260 (low byte 4)", [] { return DfTrsExitOkExt(1, 260, 0, "K", nullptr, nullptr, nullptr, 100, 100); },
       Framed("1;1;0;0$eK\r1/1/")},
      {"count 257 is one line", [] { return DfTrsExitOkExt(1, 257, 0, "K", "L1", nullptr, nullptr, 100, 100); },
       Framed("1;1;1;0$eK\rL1\r1/1/")},
      {"full closing, count 4 with discount",
       [] { return DfTrsExitOkFull(1, 4, 0, 1, 0, "K", nullptr, nullptr, nullptr, 100, 100, 50); },
       Framed("1;1;0;0;1;0$eK\r1/1/0.50/")},
      {"full closing, count 3", [] { return DfTrsExitOkFull(1, 3, 0, 0, 0, "K", "L1", "L2", "L3", 100, 100, 50); },
       Framed("1;1;3;0;0;0$eK\rL1\rL2\rL3\r1/1/")},
  };
  ExpectFrames(cases, sizeof cases / sizeof cases[0]);
}

TEST_F(ReceiptClosing, TheLinesBlockIsCutAt123Characters) {
  // Three lines of 41: the third loses its last two characters and its
  // carriage return, and the payment follows directly.
  const std::string cut = k41a + "\r" + k41b + "\r" + k41c.substr(0, 39);
  // Lines far longer than the block ever was: only its first 123 characters.
  const std::string longCut = k300.substr(0, 123);
  // With their carriage returns, three lines of 41 make 3 * 42 = 126 characters, 3 over the block,
  // yet the count field still says 3. In the last row k300 + 178 leaves 122 characters; the
  // carriage return fills the block to 123, so the X is lost although the count is 2.
  const Case cases[] = {
      {"three lines of 41",
       [] { return DfTrsExitOkExt(1, 3, 0, "K", k41a.c_str(), k41b.c_str(), k41c.c_str(), 100, 100); },
       Framed("1;1;3;0$eK\r" + cut + "1/1/")},
      {"full closing, three lines of 41",
       [] { return DfTrsExitOkFull(1, 3, 0, 1, 0, "K", k41a.c_str(), k41b.c_str(), k41c.c_str(), 100, 100, 5); },
       Framed("1;1;3;0;1;0$eK\r" + cut + "1/1/0.05/")},
      {"a line of 300", [] { return DfTrsExitOkExt(1, 1, 0, "K", k300.c_str(), nullptr, nullptr, 100, 100); },
       Framed("1;1;1;0$eK\r" + longCut + "1/1/")},
      {"full closing, three lines of 300",
       [] { return DfTrsExitOkFull(1, 3, 0, 0, 0, "K", k300.c_str(), k300.c_str(), k300.c_str(), 100, 100, 5); },
       Framed("1;1;3;0;0;0$eK\r" + longCut + "1/1/")},
      {"a line of 122 keeps its carriage return",
       [] { return DfTrsExitOkExt(1, 2, 0, "K", k300.c_str() + 178, "X", nullptr, 100, 100); },
       Framed("1;1;2;0$eK\r" + std::string(122, 'L') + "\r1/1/")},
  };
  ExpectFrames(cases, sizeof cases / sizeof cases[0]);
}

TEST_F(ReceiptClosing, AmountsKeepTheirSignAndWidth) {
  // The payment is unsigned and the total signed: 0xFFFFFFFF is 42949672.95 as a payment but -0.01
  // as a total. Both go out whole, even at 11 and 12 characters. The discount is unsigned too but
  // keeps only ten characters.
  const Case cases[] = {
      {"extreme payment and total", [] { return DfTrsExitOkStd(1, "K", 0xFFFFFFFFu, 0x80000000u); },
       Framed("1;1$eK\r42949672.95/-21474836.48/")},
      {"total 0xFFFFFFFF is signed", [] { return DfTrsExitOkStd(1, "K", 0, 0xFFFFFFFFu); }, Framed("1;1$eK\r0/-0.01/")},
      {"total -100", [] { return DfTrsExitOkExt(1, 0, 0, "K", nullptr, nullptr, nullptr, 1, -100); },
       Framed("1;1;0;0$eK\r0.01/-1/")},
      {"discount cut at 10",
       [] {
         return DfTrsExitOkFull(1, 0, 0, 1, 0, "K", nullptr, nullptr, nullptr, 0xFFFFFFFFu, 0x7FFFFFFF, 1234567891);
       },
       Framed("1;1;0;0;1;0$eK\r42949672.95/21474836.47/12345678.9/")},
      {"discount 0xFFFFFFFF is unsigned",
       [] { return DfTrsExitOkFull(1, 0, 0, 1, 0, "K", nullptr, nullptr, nullptr, 0, 0, 0xFFFFFFFFu); },
       Framed("1;1;0;0;1;0$eK\r0/0/42949672.9/")},
  };
  ExpectFrames(cases, sizeof cases / sizeof cases[0]);
}

TEST_F(ReceiptClosing, NumbersAndCodeFollowTheFieldRules) {
  // Numbers go out as their low byte: 300 as 44, 0x141 as 65. The discount mode is tested after
  // that step, so 256 drops the amount while its own field still reads 0. An empty code keeps its
  // carriage return.
  const Case cases[] = {
      {"code cut at 28", [] { return DfTrsExitOkStd(256, k30Code.c_str(), 100, 100); },
       Framed("1;0$e" + k30Code.substr(0, 28) + "\r1/1/")},
      {"empty code", [] { return DfTrsExitOkExt(257, 1, 0x141, "", "L", nullptr, nullptr, 100, 100); },
       Framed("1;1;1;65$e\rL\r1/1/")},
      {"discount mode 256 is 0: no discount field",
       [] { return DfTrsExitOkFull(255, 1, 300, 256, 0x107, "K", "L", nullptr, nullptr, 100, 100, 50); },
       Framed("1;255;1;44;0;7$eK\rL\r1/1/")},
      {"discount mode 0x141",
       [] { return DfTrsExitOkFull(0, 0, 0, 0x141, 0, k30Code.c_str(), nullptr, nullptr, nullptr, 1, 1, 1); },
       Framed("1;0;0;0;65;0$e" + k30Code.substr(0, 28) + "\r0.01/0.01/0.01/")},
  };
  ExpectFrames(cases, sizeof cases / sizeof cases[0]);
}

// TEST instead of TEST_F means that no fixture sets up a printer. The arguments are those of the
// worked examples, so the 0 comes from the failed write and not from refused values.
TEST(ReceiptClosingWithoutLink, AFailedWriteReturnsZeroAndRecordsNothing) {
  EXPECT_EQ(DfTrsExitCancel(), 0);
  EXPECT_EQ(DfTrsExitOkStd(1, "K1", 1000, 700), 0);
  EXPECT_EQ(DfTrsExitOkExt(1, 2, 0, "K1", "LINE 1", "LINE 2", nullptr, 1000, 700), 0);
  EXPECT_EQ(DfTrsExitOkFull(1, 1, 0, 1, 0, "K1", "LINE 1", nullptr, nullptr, 1000, 700, 50), 0);
  EXPECT_EQ(zdf::ThePrinter().Errors().Flags(), 0u);
  EXPECT_STREQ(zdf::ThePrinter().Errors().Text(), "");
}

}  // namespace
