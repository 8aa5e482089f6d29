// The cashier and cash commands as the printer receives them, through a real
// pseudo-terminal.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "legacy/default_printer.h"
#include "support/command_frame.h"
#include "support/command_wire.h"
#include "support/pty_printer.h"
#include "zorbikdf.h"

using zdf::ThePrinter;
using zdf_test::Hex;

namespace {

using Cash = zdf_test::CommandWire;

// The whole frame is spelled out: 0xFF XOR '2' XOR '#' XOR 't' gives the check sum 9A, and the
// frame is 9 bytes long.
TEST_F(Cash, TheStatusCommandIsItsKnownBytes) {
  EXPECT_EQ(DfCshSts(2), 1);
  EXPECT_EQ(Hex(printer.WaitReceived(9)), Hex("\x1BP2#t9A\x1B\\"));
}

// An amount that is a multiple of 100 loses its decimals, others keep two: 100 is "1", 101 is
// "1.01", 50 is "0.50". Signed arguments are read as unsigned, so -100 is 4294967196 hundredths,
// "42949671.96". The number in front keeps its low byte, so 256 is sent as 0 and 0x1FF as 255.
TEST_F(Cash, AmountsAreUnsignedHundredths) {
  ExpectPayloads({
      {"whole", [] { return DfIncCsh(1, 100); }, "1#i1/"},
      {"with decimals", [] { return DfIncCsh(1, 101); }, "1#i1.01/"},
      {"zero", [] { return DfIncCsh(1, 0); }, "1#i0/"},
      {"sample", [] { return DfIncCsh(1, 12345); }, "1#i123.45/"},
      {"taken out", [] { return DfDecCsh(1, 5000); }, "1#d50/"},
      {"number low byte", [] { return DfDecCsh(256, 50); }, "0#d0.50/"},
      {"negative is large", [] { return DfIncCsh(255, -1); }, "255#i42949672.95/"},
      {"store", [] { return DfStoCsh(150); }, "#z1.50/"},
      {"store negative", [] { return DfStoCsh(-1); }, "#z42949672.95/"},
      {"store just below a whole", [] { return DfStoCsh(-100); }, "#z42949671.96/"},
      {"status", [] { return DfCshSts(0x1FF); }, "255#t"},
  });
}

// The cashier is cut to 32 bytes and the number to 8, each closed by its own carriage return, so
// an empty text leaves a bare one. Bytes above 0x7F pass unconverted.
TEST_F(Cash, LoginAndLogoutCutTheirTexts) {
  // The login case captures this string by reference, so it must outlive the ExpectPayloads call.
  const std::string forty = "0123456789012345678901234567890123456789";
  ExpectPayloads({
      {"login", [] { return DfLogin(1, "ANNA", "0001"); }, "1#pANNA\r0001\r"},
      {"logout", [] { return DfLogout(0, "ANNA", "0001"); }, "0#qANNA\r0001\r"},
      {"cut cashier, empty number", [&] { return DfLogin(257, forty.c_str(), ""); },
       "1#p" + forty.substr(0, 32) + "\r\r"},
      {"cut number, Polish bytes unchanged", [] { return DfLogout(255, "\xA3UKASZ \xAF\xD3\xA3W", "123456789"); },
       "255#q\xA3UKASZ \xAF\xD3\xA3W\r12345678\r"},
      {"both empty", [] { return DfLogin(3, "", ""); }, "3#p\r\r"},
  });
}

// The lengths 20 and 21 stand on either side of the limit: the first goes out whole, the second
// loses its last character. Each case uses another number, from 1 to 255, to show that the width
// does not depend on it.
TEST_F(Cash, TheOpakTextIsCutToTwentyWhateverTheNumber) {
  const std::string twentyFive = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  const std::string twenty = twentyFive.substr(0, 20);
  const std::string twentyOne = twentyFive.substr(0, 21);
  ExpectPayloads({
      {"25 characters", [&] { return DfOpak(3, twentyFive.c_str()); }, "3#w" + twenty + "\r"},
      {"exactly 20", [&] { return DfOpak(255, twenty.c_str()); }, "255#w" + twenty + "\r"},
      {"21 characters", [&] { return DfOpak(42, twentyOne.c_str()); }, "42#w" + twenty + "\r"},
      {"empty", [] { return DfOpak(1, ""); }, "1#w\r"},
  });
}

// Without a connection each command returns 0 and leaves the error flags and text empty, so a
// caller must check the return value.
TEST(CashWithoutLink, AFailedWriteReturnsZeroAndRecordsNothing) {
  EXPECT_EQ(DfLogin(1, "ANNA", "0001"), 0);
  EXPECT_EQ(DfLogout(1, "ANNA", "0001"), 0);
  EXPECT_EQ(DfIncCsh(1, 100), 0);
  EXPECT_EQ(DfDecCsh(1, 100), 0);
  EXPECT_EQ(DfCshSts(1), 0);
  EXPECT_EQ(DfStoCsh(100), 0);
  EXPECT_EQ(DfOpak(1, "OPAK"), 0);
  EXPECT_EQ(ThePrinter().Errors().Flags(), 0u);
  EXPECT_STREQ(ThePrinter().Errors().Text(), "");
}

}  // namespace
