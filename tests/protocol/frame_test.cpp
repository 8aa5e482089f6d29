// Frames on the wire, byte for byte, and the numbers taken out of replies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "legacy/default_printer.h"
#include "protocol/frame.h"
#include "protocol/reply_numbers.h"
#include "support/pty_printer.h"

using zdf::ThePrinter;
using zdf_test::Bytes;
using zdf_test::Hex;

namespace {

std::string Frame(const std::string& payload) {
  char frame[zdf::kFrameArea];
  std::uint32_t length = 0;
  zdf::BuildFrame(payload.c_str(), frame, &length);
  EXPECT_EQ(frame[length], '\0');
  return std::string(frame, length);
}

TEST(BuildFrame, FramesPayloadsWithTheirCheckSum) {
  struct Case {
    std::string payload;
    std::string frame;
  };
  const Case cases[] = {
      {"0#r", Bytes({0x1B, 0x50, 0x30, 0x23, 0x72, 0x39, 0x45, 0x1B, 0x5C})},
      {"0$e", "\x1BP0$e8E\x1B\\"},
      // 0xFF ^ 0xF5 = 0x0A: the standard rendering keeps the leading zero.
      {"\xF5", "\x1BP\xF5" "0A\x1B\\"},
      // Bytes above 0x7F enter the sum unsigned: 0xFF ^ 0xB9 ^ 0xEA = 0xAC.
      {"\xB9\xEA", "\x1BP\xB9\xEA" "AC\x1B\\"},
      {"", "\x1BP" "FF\x1B\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(Frame(c.payload)), Hex(c.frame)) << "payload " << Hex(c.payload);
  }
}

TEST(BuildFrame, TakesTheLongestPayloadTheCommandsBuild) {
  std::string payload(zdf::kMaxPayload, 'A');
  std::string frame = Frame(payload);
  ASSERT_EQ(frame.size(), zdf::kMaxPayload + 6);
  EXPECT_EQ(frame.substr(2, zdf::kMaxPayload), payload);
  EXPECT_EQ(frame.substr(frame.size() - 2), "\x1B\\");
}

TEST(CheckSum, ShortRenderingDropsTheLeadingZero) {
  char digits[3];
  EXPECT_EQ(zdf::ShortCheckSum(0x0A, digits), 1u);
  EXPECT_STREQ(digits, "a");
  EXPECT_EQ(zdf::ShortCheckSum(0x00, digits), 1u);
  EXPECT_STREQ(digits, "0");
  EXPECT_EQ(zdf::ShortCheckSum(0x9E, digits), 2u);
  EXPECT_STREQ(digits, "9e");
  EXPECT_EQ(zdf::CheckSum("0#r", 3), 0x9E);
}

TEST(SendCommand, RefusesAPayloadLongerThanTheFrameAreaWithoutWriting) {
  // No link is open: a payload that fits reaches WriteBlock and fails there;
  // one that does not fit is refused before any link call is made.
  std::string tooLong(zdf::kMaxPayload + 1, 'A');
  EXPECT_EQ(zdf::SendCommand(ThePrinter().GetLink(), tooLong.c_str()), 0);
  EXPECT_EQ(ThePrinter().Errors().Flags(), 0u);
  EXPECT_STREQ(ThePrinter().Errors().Text(), "");
}

TEST(SendCommand, WritesTheLongestPayloadWholeAndNothingOfALongerOne) {
  zdf_test::PtyPrinter printer;
  zdf_test::TempConfigDir dir{zdf_test::DeviceSection(5, printer.SlavePath())};
  ASSERT_EQ(ThePrinter().GetLink().OpenPort(5), 1);
  std::string longest(zdf::kMaxPayload, 'L');
  ASSERT_EQ(zdf::SendCommand(ThePrinter().GetLink(), longest.c_str()), 1);
  EXPECT_EQ(Hex(printer.WaitReceived(zdf::kMaxPayload + 6)), Hex(Frame(longest)));
  printer.ClearReceived();
  // One byte more is refused before the link sees any of it.
  std::string tooLong(zdf::kMaxPayload + 1, 'L');
  EXPECT_EQ(zdf::SendCommand(ThePrinter().GetLink(), tooLong.c_str()), 0);
  EXPECT_EQ(printer.WaitReceived(1, 300), "");
  EXPECT_EQ(ThePrinter().Errors().Flags(), 0u) << ThePrinter().Errors().Text();
  ThePrinter().GetLink().Close();
}

struct ParseCase {
  const char* text;
  std::uint16_t values[4];   // expected results, in order
  std::uint16_t cursors[4];  // cursor after each call
  int calls;
};

TEST(ParseReplyNumber, ReadsFieldsInSequence) {
  const ParseCase cases[] = {
      {"7;12;0;", {7, 12, 0}, {2, 5, 7}, 3},
      {";", {0xFFFF}, {0}, 1},
      // Leading zeros and wide fields no longer leave the cursor astray.
      {"05;07;", {5, 7}, {3, 6}, 2},
      {"100;7;", {100, 7}, {4, 6}, 2},
      {"2024;12;31;", {2024, 12, 31}, {5, 8, 11}, 3},
      // Blanks and a sign are consumed with the digits.
      {" 5;-3;", {5, 0xFFFD}, {3, 6}, 2},
      // A value that reads as 65535 is indistinguishable from a failure.
      {"65535;", {0xFFFF}, {6}, 1},
      {"65536;1;", {0, 1}, {6, 8}, 2},
      // Out of range saturates as strtol does on a 32-bit system.
      {"99999999999;", {0xFFFF}, {12}, 1},
      {"A;", {0xFFFF}, {0}, 1},
      {"0", {0}, {1}, 1},
      {"", {0xFFFF}, {0}, 1},
      {" 0;", {0xFFFF}, {0}, 1},
  };
  for (const ParseCase& c : cases) {
    std::uint16_t cursor = 0;
    for (int i = 0; i < c.calls; ++i) {
      std::uint16_t v = zdf::ParseReplyNumber(&cursor, c.text);
      EXPECT_EQ(v, c.values[i]) << "text \"" << c.text << "\" call " << i;
      EXPECT_EQ(cursor, c.cursors[i]) << "text \"" << c.text << "\" call " << i;
    }
  }
}

TEST(ParseReplyNumber, NeverStepsPastTheTerminatingZero) {
  const char text[] = "12";
  std::uint16_t cursor = 0;
  EXPECT_EQ(zdf::ParseReplyNumber(&cursor, text), 12);
  EXPECT_EQ(cursor, 2);
  EXPECT_EQ(zdf::ParseReplyNumber(&cursor, text), 0xFFFF);
  EXPECT_EQ(cursor, 2);
}

}  // namespace
