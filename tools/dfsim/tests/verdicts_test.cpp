// Check sums and verdicts, as the till sees them: ENQ's status byte and "0#n".
#include <gtest/gtest.h>

#include "dfsim_process.h"

namespace dfsim_test {
namespace {

// Negative, so that it cannot be mistaken for an error number; 0 will not do, because an unknown
// command is refused with number 0.
constexpr int kExecuted = -1;
constexpr int kExecutedBit = 0x04;
constexpr int kTransactionBit = 0x08;

// One message and the verdict expected for it. The bytes are sent as they stand, framing and sum
// included, so a step can carry a wrong sum or none.
struct Step {
  const char* what;
  std::string bytes;
  int error;  // kExecuted, or the error number "0#n" must give
};

// Runs the steps in order on one printer, checking each verdict; after an
// executed step the error number stays that of the last refusal.
void RunSteps(RawLink& link, const std::vector<Step>& steps) {
  // Starts at 0 like a new printer's error number, so the link must lead to a printer that has not
  // refused anything yet.
  int lastRefusal = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    link.Write(step.bytes);
    int status = link.Enq();
    // The upper half of a status byte is 6. Anything else is no status at all, and the remaining
    // steps would mean nothing, so the run ends here.
    ASSERT_EQ(status & 0xF0, 0x60) << status;
    if (step.error == kExecuted) {
      EXPECT_NE(status & kExecutedBit, 0) << Hex(step.bytes);
    } else {
      EXPECT_EQ(status & kExecutedBit, 0) << Hex(step.bytes);
      // A refusal numbered 0 replaces the earlier number as well: after 29, an unknown command
      // makes "0#n" give 0.
      lastRefusal = step.error;
    }
    EXPECT_EQ(link.ErrorNumber(), lastRefusal) << Hex(step.bytes);
  }
}

// The extended end of the worked example: its sum is 0x8D, and with "ŚK" as
// its first short text 0x0B, a single digit.
const std::string kExtendedEnd =
    "1;0;0;0;1;0;0;0;0;0;0$xK1\rLINE 1\r\r\r\r\rA\rB\rC\r10/10/2.50/0.00/0.00/0.00/0.00/0.00/0.00/";
const std::string kExtendedEndLowSum =
    "1;0;0;0;1;0;0;0;0;0;0$xK1\rLINE 1\r\r\r\r\r\x8CK\rB\rC\r10/10/2.50/0.00/0.00/0.00/0.00/0.00/0.00/";

// A "#f" body with nothing sold: 20 empty texts, 23 zero amounts and three more empty texts, each
// with its own terminator.
std::string EmptyShiftReport() {
  return "0;0;0#f" + std::string(20, '\r') + [] {
    std::string s;
    for (int i = 0; i < 23; ++i) s += "0/";
    return s;
  }() + "\r\r\r";
}

// A standard sum is two upper-case digits: for "0$e" it is 8E, and 8e is refused. The "$x" sum is
// lower case without a leading zero, so 0x0B must be sent as b, while 0b and an upper-case 8D are
// refused. A display text needs no sum, but a display amount does.
TEST(CheckSums, EachFrameKindIsCheckedInItsOwnRendering) {
  // These pin the sums that the steps rely on. If a body were edited, the one-digit case could
  // otherwise turn into a two-digit one unnoticed.
  ASSERT_EQ(Sum(kExtendedEnd), 0x8D);
  ASSERT_EQ(Sum(kExtendedEndLowSum), 0x0B);
  ASSERT_EQ(Sum(EmptyShiftReport()), 0x98);
  DfsimProcess dfsim({"--tcp", "0"});
  RawLink link = RawLink::Tcp(dfsim.TcpPort());
  // The "$x" frames pass their check and then meet no open receipt: 29, not 2.
  const std::vector<Step> steps = {
      {"standard sum", Frame("0$e"), kExecuted},
      {"standard sum in lower case", "\x1BP0$e8e\x1B\\", 2},
      {"standard sum off by one", "\x1BP0$e8F\x1B\\", 2},
      {"no sum where one belongs", BareFrame("0$e"), 2},
      {"$x short sum", ShortFrame(kExtendedEnd), 29},
      {"$x sum in upper case", "\x1BP" + kExtendedEnd + "8D\x1B\\", 2},
      {"$x one-digit sum", "\x1BP" + kExtendedEndLowSum + "b\x1B\\", 29},
      {"$x one-digit sum with a leading zero", "\x1BP" + kExtendedEndLowSum + "0b\x1B\\", 2},
      {"#f short sum", ShortFrame(EmptyShiftReport()), kExecuted},
      {"#f wrong sum", "\x1BP" + EmptyShiftReport() + "99\x1B\\", 2},
      {"display text without sum", BareFrame("2$dHELLO"), kExecuted},
      {"display amount with sum", Frame("6$d12.34/"), kExecuted},
      {"display amount without sum", BareFrame("6$d12.34/"), 2},
      {"payload byte above 0x7F enters the sum unsigned", Frame("1#wKAUCJA \xA3\xD3\xAF\r"), kExecuted},
  };
  RunSteps(link, steps);
}

// The steps share one printer, and each relies on the state left by those before it, so a step
// added, removed or moved can change the verdicts that follow. A refused step leaves the receipt
// as it was, which lets several refusals be tried on one open receipt.
TEST(Verdicts, TheTableOfRefusals) {
  DfsimProcess dfsim({"--tcp", "0", "--clock", "2026-12-22T10:20:00"});
  RawLink link = RawLink::Tcp(dfsim.TcpPort());
  // The receipt announces two lines. Bread gives 2 x 3.50 = 7.00, and butter 0.5 x 5 = 2.50 less
  // 0.50, so 2.00. The total is 9.00: closing with 9.50 meets 27, paying 8 meets 26, and 10 paid
  // on 9 closes it.
  const std::vector<Step> steps = {
      {"item line outside a receipt", Frame("1$lBREAD\r2\rA/3.50/7/"), 21},
      {"closing without a receipt", Frame("1;1$eK1\r10/7/"), 29},
      {"unknown command", Frame("0#y"), 0},
      {"no command code at all", Frame("12345"), 0},
      {"wrong number of fields", Frame("0;1;2$h"), 3},
      {"cash out of an empty till", Frame("1#d5/"), 32},
      {"cash in", Frame("1#i100/"), kExecuted},
      {"the same rate twice", Frame("3$p23/23/8/"), 11},
      {"more rates than letters", Frame("8$p1/2/3/4/5/6/7/8/"), 11},
      {"rates with C inactive", Frame("4$p23/8/100/0/"), kExecuted},
      {"header announcing two lines", Frame("2$h"), kExecuted},
      {"a second header inside the receipt", Frame("0$h"), 4},
      {"sale at the inactive rate", Frame("1$lMILK\r1\rC/3/3/"), 18},
      {"sale at an undefined rate", Frame("1$lMILK\r1\rE/3/3/"), 18},
      {"empty name", Frame("1$l\r1\rA/3/3/"), 16},
      {"quantity not a number", Frame("1$lMILK\rtwo\rA/3/3/"), 17},
      {"price with a comma", Frame("1$lMILK\r1\rA/3,00/3/"), 19},
      {"quantity x price is not the gross", Frame("1$lBREAD\r2\rA/3.50/7.01/"), 20},
      {"discount above the gross", Frame("1;1$lBREAD\r1\rA/3.50/3.50/4/"), 20},
      {"item", Frame("1$lBREAD\r2\rA/3.50/7/"), kExecuted},
      {"closing with one item of two announced", Frame("1;1$eK1\r10/7/"), 23},
      {"item with a discount", Frame("1;1$lBUTTER\r0.5\rB/5/2.50/0.50/"), kExecuted},
      {"total not the sum of the lines", Frame("1;1$eK1\r10/9.50/"), 27},
      {"payment below the total", Frame("1;1$eK1\r8/9/"), 26},
      {"code longer than 28", Frame("1;1$e" + std::string(29, 'K') + "\r10/9/"), 25},
      {"rates changed inside the receipt", Frame("4$p23/8/5/0/"), 4},
      {"closing", Frame("1;1$eK1\r10/9/"), kExecuted},
      {"rates changed with totals not zero", Frame("4$p23/8/5/0/"), 8},
      {"cash out beyond the till", Frame("1#d200/"), 32},
      {"daily report", Frame("0#r"), kExecuted},
      {"second daily report of the day", Frame("0#r"), 36},
      {"clock set before the last report", Frame("25;1;1;0;0;0$c"), 7},
      {"clock set to a day that does not exist", Frame("27;2;30;0;0;0$c"), 5},
      {"card slip with a till number of three", Frame("1;2#g123\r\r\r\r\r\r\r\r\r\r1/"), 41},
      {"card slip with a bad amount", Frame("1;2#g01\r\r\r\r\r\r\r\r\r\rx/"), 51},
      {"frame longer than the receiver", "\x1BP" + std::string(3000, 'A') + "\x1B\\", 24},
      {"cancel without a receipt is harmless", Frame("0$e"), kExecuted},
  };
  // After the closing the totals are not zero, so new rates meet 8, and the till holds 100 + 9 =
  // 109, so taking out 200 meets 32. The daily report is dated 2026-12-22, which is why a clock
  // set to January 2025 meets 7.
  RunSteps(link, steps);
}

TEST(Verdicts, StatusByteTellsTransactionAndCashier) {
  DfsimProcess dfsim({"--tcp", "0"});
  RawLink link = RawLink::Tcp(dfsim.TcpPort());
  EXPECT_EQ(link.Enq(), 0x60 | kExecutedBit);
  link.Write(Frame("0$h"));
  EXPECT_EQ(link.Enq(), 0x60 | kExecutedBit | kTransactionBit);
  // Z is not a rate, so the line is refused: the executed bit goes out, while the transaction bit
  // stays because the receipt is still open.
  link.Write(Frame("1$lX\r1\rZ/1/1/"));
  EXPECT_EQ(link.Enq(), 0x60 | kTransactionBit);
  // Cancelling the receipt clears the transaction bit, so the next status shows the cashier's bit
  // 0x02 without it.
  link.Write(Frame("0$e"));
  link.Write(Frame("1#pANNA\r0001\r"));
  EXPECT_EQ(link.Enq(), 0x60 | kExecutedBit | 0x02);
  // DLE is answered with a single byte of its own, 0x71, whose upper half differs from that of the
  // ENQ status.
  link.Write("\x10");
  EXPECT_EQ(link.ReadBytes(1), "\x71");
}

TEST(Verdicts, CanDropsAHalfReceivedFrame) {
  DfsimProcess dfsim({"--tcp", "0"});
  RawLink link = RawLink::Tcp(dfsim.TcpPort());
  std::string header = Frame("0$h");
  // Sends ESC P and two bytes of the body, then CAN, then a complete cash-in. Status 0x64 shows
  // the second frame executed and the transaction bit clear.
  link.Write(header.substr(0, 4) + "\x18" + Frame("1#i5/"));
  EXPECT_EQ(link.Enq(), 0x60 | kExecutedBit);  // the cash-in ran; no receipt was opened
}

}  // namespace
}  // namespace dfsim_test
