// The receipt header and item lines as they reach a printer on a pty.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "legacy/default_printer.h"
#include "support/command_wire.h"
#include "zorbikdf.h"

using zdf_test::Framed;

namespace {

using Case = zdf_test::WireCase;
using ReceiptLines = zdf_test::CommandWire;

// Checks the frames of the receipt header and of the item line in its simple and its discount
// form. The tables pair one call with the frame it must produce, and ExpectFrames runs them over
// the fixture's link. Most rows aim at a limit: texts cut to a fixed length, numbers reduced to a
// low byte, amounts cut to ten characters. A final test makes the same calls without the fixture.
const std::string k50(50, 'N');
const std::string k20Quantity = "12345678901234567890";

TEST_F(ReceiptLines, WorkedExamplesCarryTheirCheckSums) {
  // A header count of 0 is left out altogether, which gives 3$h and not 3;0$h. Discount mode 0
  // likewise drops both its field and the amount, so the last row matches the simple line byte for
  // byte, check sum A5 included.
  const Case cases[] = {
      {"header with two lines", [] { return DfTrsHdr(3, 2, "LINE 1", "LINE 2", nullptr); },
       "\x1BP3;2$hLINE 1\rLINE 2\r8A\x1B\\"},
      {"header without lines", [] { return DfTrsHdr(3, 0, nullptr, nullptr, nullptr); }, "\x1BP3$h80\x1B\\"},
      {"simple item line", [] { return DfTrsLnSmp(1, "BREAD", "2", 'A', 350, 700); },
       "\x1BP1$lBREAD\r2\rA/3.50/7/A5\x1B\\"},
      {"item line with discount", [] { return DfTrsLnExt(1, 1, "BREAD", "2", 'A', 350, 700, 50); },
       "\x1BP1;1$lBREAD\r2\rA/3.50/7/0.50/9B\x1B\\"},
      {"item line with discount mode 0", [] { return DfTrsLnExt(1, 0, "BREAD", "2", 'A', 350, 700, 50); },
       "\x1BP1$lBREAD\r2\rA/3.50/7/A5\x1B\\"},
  };
  ExpectFrames(cases, sizeof cases / sizeof cases[0]);
}

// Null pointers stand for the lines the count does not ask for: reading one
// would crash the test.
TEST_F(ReceiptLines, HeaderSendsTheLowBytesAndOnlyTheLinesAskedFor) {
  // Unlike the closings, the header sends a count above 3 as it stands: 5 goes out as 5, followed
  // by the three lines there are. Each line is cut at 40 by itself, and an empty one still sends
  // its carriage return.
  const Case cases[] = {
      {"count 1 reads line 1 only", [] { return DfTrsHdr(1, 1, "ONE", nullptr, nullptr); }, Framed("1;1$hONE\r")},
      {"count 256 is 0: no count, no lines", [] { return DfTrsHdr(1, 256, nullptr, nullptr, nullptr); }, Framed("1$h")},
      {"count 5 is sent, three lines follow", [] { return DfTrsHdr(1, 5, "A", "B", "C"); }, Framed("1;5$hA\rB\rC\r")},
      {"numbers 257 and 0x141", [] { return DfTrsHdr(257, 0x141, "A", "B", "C"); }, Framed("1;65$hA\rB\rC\r")},
      {"three-digit numbers", [] { return DfTrsHdr(255, 3, "", "", ""); }, Framed("255;3$h\r\r\r")},
      {"lines cut at 40", [] { return DfTrsHdr(0, 3, k50.c_str(), "", k50.c_str()); },
       Framed("0;3$h" + k50.substr(0, 40) + "\r\r" + k50.substr(0, 40) + "\r")},
  };
  ExpectFrames(cases, sizeof cases / sizeof cases[0]);
}

TEST_F(ReceiptLines, ItemFieldsAreCutAndAmountsReadUnsigned) {
  // The cut falls on the finished text, not on the number. 1234567891 reads 12345678.91, 11
  // characters, and loses its last digit; 1234567800 is whole, reads 12345678 and fits. -100 is
  // taken as 4294967196 and ends up as 42949671.9.
  const Case cases[] = {
      {"name cut at 40, quantity at 16", [] { return DfTrsLnSmp(1, k50.c_str(), k20Quantity.c_str(), 'A', 1, 1); },
       Framed("1$l" + k50.substr(0, 40) + "\r1234567890123456\rA/0.01/0.01/")},
      {"empty texts", [] { return DfTrsLnSmp(1, "", "", 'A', 0, 0); }, Framed("1$l\r\rA/0/0/")},
      {"amounts of 11 characters lose a digit", [] { return DfTrsLnSmp(1, "X", "1", 'B', 1234567891, 1234567800); },
       Framed("1$lX\r1\rB/12345678.9/12345678/")},
      {"ten characters pass whole", [] { return DfTrsLnSmp(1, "X", "1", 'B', 999999999, 5); },
       Framed("1$lX\r1\rB/9999999.99/0.05/")},
      {"negative amounts are large positive ones",
       [] { return DfTrsLnSmp(1, "X", "1", 'B', static_cast<unsigned>(-100), 0xFFFFFFFFu); },
       Framed("1$lX\r1\rB/42949671.9/42949672.9/")},
      {"low bytes of number and rate", [] { return DfTrsLnSmp(256, "X", "1", 0x141, 100, 100); },
       Framed("0$lX\r1\rA/1/1/")},
  };
  ExpectFrames(cases, sizeof cases / sizeof cases[0]);
}

TEST_F(ReceiptLines, DiscountModeDecidesTheDiscountField) {
  // The mode is tested as a low byte: 256 gives the plain line, 257 goes out as 1 with the
  // discount after the total.
  const Case cases[] = {
      {"mode 256 counts as 0: plain line", [] { return DfTrsLnExt(1, 256, "X", "1", 'A', 100, 100, 50); },
       Framed("1$lX\r1\rA/1/1/")},
      {"mode 2", [] { return DfTrsLnExt(1, 2, "X", "1", 'A', 100, 100, 50); }, Framed("1;2$lX\r1\rA/1/1/0.50/")},
      {"mode 257 is sent as 1", [] { return DfTrsLnExt(1, 257, "X", "1", 'A', 100, 100, 50); },
       Framed("1;1$lX\r1\rA/1/1/0.50/")},
      {"discount unsigned and cut at 10",
       [] { return DfTrsLnExt(300, 1, k50.c_str(), k20Quantity.c_str(), 0x141, 1, 2, 0xFFFFFFFFu); },
       Framed("44;1$l" + k50.substr(0, 40) + "\r1234567890123456\rA/0.01/0.02/42949672.9/")},
  };
  ExpectFrames(cases, sizeof cases / sizeof cases[0]);
}

// No fixture here, and the values are ones the worked examples send, so only the write can fail.
TEST(ReceiptLinesWithoutLink, AFailedWriteReturnsZeroAndRecordsNothing) {
  EXPECT_EQ(DfTrsHdr(3, 2, "LINE 1", "LINE 2", nullptr), 0);
  EXPECT_EQ(DfTrsLnSmp(1, "BREAD", "2", 'A', 350, 700), 0);
  EXPECT_EQ(DfTrsLnExt(1, 1, "BREAD", "2", 'A', 350, 700, 50), 0);
  EXPECT_EQ(zdf::ThePrinter().Errors().Flags(), 0u);
  EXPECT_STREQ(zdf::ThePrinter().Errors().Text(), "");
}

}  // namespace
