// The replies to the queries, byte for byte, in the forms the library reads.
#include <gtest/gtest.h>

#include "dfsim_process.h"

namespace dfsim_test {
namespace {

// Builds the reply a test expects: ESC P, the body, its sum as two upper-case hex digits, then ESC
// \. The buffer holds just those two digits and the terminating zero, so Sum has to fit in one
// byte.
std::string WithSum(const std::string& body) {
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", Sum(body));
  return "\x1BP" + body + digits + "\x1B\\";
}

// The setting is read back through the same query, so a single-digit month must come out as 3 and
// not 03.
TEST(Queries, ClockRepliesWithoutLeadingZerosAndFollowsASetting) {
  DfsimProcess dfsim({"--tcp", "0", "--clock", "2026-03-04T05:06:00"});
  RawLink link = RawLink::Tcp(dfsim.TcpPort());
  link.Write(BareFrame("#c"));
  EXPECT_EQ(Hex(link.ReadFrame()), Hex(WithSum("1#C26;3;4;5;6;")));
  link.Write(Frame("4;7;15;9;5;0$c"));
  link.Write(BareFrame("#c"));
  EXPECT_EQ(Hex(link.ReadFrame()), Hex(WithSum("1#C4;7;15;9;5;")));
  // The longest reply there can be, with two digits in each field: 18 bytes of body, 2 of sum and
  // 4 of framing make 24.
  link.Write(Frame("99;12;31;23;59;0$c"));
  link.Write(BareFrame("#c"));
  std::string reply = link.ReadFrame();
  EXPECT_EQ(Hex(reply), Hex(WithSum("1#C99;12;31;23;59;")));
  EXPECT_LE(reply.size(), 25u);  // the library reads at most 25 bytes of it
}

TEST(Queries, ServiceClockMapsItsYears) {
  DfsimProcess dfsim({"--tcp", "0"});
  RawLink link = RawLink::Tcp(dfsim.TcpPort());
  link.Write(Frame("79;1;2;3;4;0$t"));
  link.Write(BareFrame("#c"));
  EXPECT_EQ(Hex(link.ReadFrame()), Hex(WithSum("1#C79;1;2;3;4;")));  // 2079
  // Year 100 has no two-digit form. The refusal clears the executed bit (0x04), and its number, 5,
  // is fetched separately.
  link.Write(Frame("100;1;2;3;4;0$t"));
  EXPECT_EQ(link.Enq() & 0x04, 0);
  EXPECT_EQ(link.ErrorNumber(), 5);
}

TEST(Queries, IdentityIsTwoTextsAroundASlash) {
  DfsimProcess dfsim({"--tcp", "0", "--identity", "MODEL X/2.5b"});
  RawLink link = RawLink::Tcp(dfsim.TcpPort());
  link.Write(BareFrame("#v"));
  EXPECT_EQ(Hex(link.ReadFrame()), Hex("\x1BP1#VMODEL X/2.5b\x1B\\"));
}

TEST(Queries, ErrorNumberReplyCarriesItsSum) {
  DfsimProcess dfsim({"--tcp", "0"});
  RawLink link = RawLink::Tcp(dfsim.TcpPort());
  link.Write(BareFrame("0#n"));
  EXPECT_EQ(Hex(link.ReadFrame()), Hex(WithSum("1#N0/")));
  // No receipt is open, so the item line is refused with 21, which the next "0#n" must show in
  // place of the initial 0.
  link.Write(Frame("1$lX\r1\rA/1/1/"));
  link.Write(BareFrame("0#n"));
  EXPECT_EQ(Hex(link.ReadFrame()), Hex(WithSum("1#N21/")));
}

// The receipt closed here sells 2 x 3.50 = 7.00 at A and 3 x 1.15 = 3.45 at C, 10.45 in all. Cash
// is 50 + 10.45 = 60.45: the total counts, not the 20 handed over. The milk line belongs to a
// receipt still open, so the total of B stays 0.00.
TEST(Queries, StatusHoldsRatesCounterTotalsCashAndUniqueNumber) {
  DfsimProcess dfsim({"--tcp", "0", "--clock", "2026-12-22T10:20:00", "--unique", "ABC12345678"});
  RawLink link = RawLink::Tcp(dfsim.TcpPort());
  link.Write(Frame("3$p23/8/5.50/"));
  link.Write(Frame("1#i50/"));
  link.Write(Frame("1#pANNA\r1\r"));
  link.Write(Frame("0$h"));
  link.Write(Frame("1$lBREAD\r2\rA/3.50/7/"));
  link.Write(Frame("1$lTEA\r3\rC/1.15/3.45/"));
  link.Write(Frame("1;1$eK1\r20/10.45/"));
  link.Write(Frame("0$h"));
  link.Write(Frame("1$lMILK\r1\rB/2.29/2.29/"));
  link.Write(Frame("1$lX\r1\rG/1/1/"));  // refused: 18, the receipt stays open with one line
  link.Write(BareFrame("0#s"));
  EXPECT_EQ(Hex(link.ReadFrame()),
            Hex("\x1BP0#X1;0;18;1;1;26;12;22;0/23.00/8.00/5.50/1/7.00/0.00/3.45/10.45/60.45/ABC12345678\r"
                "\x1B\\"));
}

TEST(Queries, ErrorModeRepliesFromModeTwoAndReportsRefusals) {
  DfsimProcess dfsim({"--tcp", "0"});
  RawLink link = RawLink::Tcp(dfsim.TcpPort());
  link.Write(Frame("0#e"));
  link.Write(Frame("1#e"));
  EXPECT_EQ(Hex(link.ReadFor(200)), "");
  link.Write(Frame("1$lX\r1\rA/1/1/"));  // refused in mode 1: nothing comes unasked
  EXPECT_EQ(Hex(link.ReadFor(200)), "");
  link.Write(Frame("2#e"));
  EXPECT_EQ(Hex(link.ReadFrame()), Hex(WithSum("2#Z01")));
  link.Write(Frame("0$h"));
  // 1 x 1 is not the stated gross of 2, so refusal 20 arrives without being asked for.
  link.Write(Frame("1$lX\r1\rA/1/2/"));
  EXPECT_EQ(Hex(link.ReadFrame()), Hex(WithSum("20#Z10")));
  link.Write(Frame("3#e"));
  EXPECT_EQ(Hex(link.ReadFrame()), Hex(WithSum("3#Z11")));
  // The status shows mode 3 and still error 20, because an executed command does not clear the
  // last refusal.
  link.Write(BareFrame("0#s"));
  EXPECT_NE(link.ReadFrame().find("0#X1;3;20;"), std::string::npos);
}

}  // namespace
}  // namespace dfsim_test
