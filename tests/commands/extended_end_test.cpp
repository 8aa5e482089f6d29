// The extended transaction end: a frame the command builds itself, with the
// check sum in lower case and without a leading zero.
#include <gtest/gtest.h>

#include <string>

#include "legacy/default_printer.h"
#include "support/command_wire.h"
#include "zorbikdf.h"

using zdf_test::ShortFramed;

namespace {

// The 29 arguments, starting from the first worked example.
struct XEnd {
  // lineCount says how many entries of lines are read, but it is also sent as the first number.
  unsigned lineCount = 1, number2 = 0, number3 = 0, number4 = 0;
  // Flag i decides whether extra[i] is sent or "0.00" stands in its place.
  unsigned flags[7] = {1, 0, 0, 0, 0, 0, 0};
  const char* code = "K1";
  const char* lines[5] = {"LINE 1", nullptr, nullptr, nullptr, nullptr};
  const char* texts[3] = {"A", "B", "C"};
  // Signed here and unsigned below, as in the export; the same bits therefore give different
  // texts.
  int amount1 = 1000;
  unsigned amount2 = 1000;
  unsigned extra[7] = {250, 11, 22, 33, 44, 55, 66};

  // Being callable, an XEnd can be handed to Wire as the call to make. The arrays are spread in
  // the export's order: 4 numbers, 7 flags, the code, 5 lines, 3 texts, 2 amounts and 7 extra
  // amounts make 29.
  int operator()() const {
    return DfTrsXEnd(lineCount, number2, number3, number4, flags[0], flags[1], flags[2], flags[3], flags[4], flags[5],
                     flags[6], code, lines[0], lines[1], lines[2], lines[3], lines[4], texts[0], texts[1], texts[2],
                     amount1, amount2, extra[0], extra[1], extra[2], extra[3], extra[4], extra[5], extra[6]);
  }
};

// Unlike a payload, frame is the complete text on the wire with ESC P, check sum and closing pair.
struct Case {
  const char* what;
  XEnd args;
  std::string frame;
};

class ExtendedEnd : public zdf_test::CommandWire {
 protected:
  void Run(const Case* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      // Waits for as many bytes as the expected frame has, then compares.
      EXPECT_FRAME(Wire(cases[i].args, cases[i].frame.size()), cases[i].frame, cases[i].what);
    }
  }
};

// Only flag 0 is set, so 250 appears as "2.50" while 11 to 66 are all sent as "0.00".
const std::string kExamplePayload =
    "1;0;0;0;1;0;0;0;0;0;0$xK1\rLINE 1\r\r\r\r\rA\rB\rC\r10/10/2.50/0.00/0.00/0.00/0.00/0.00/0.00/";

XEnd Zeros() {
  XEnd x;
  x.lineCount = 0;
  x.flags[0] = 0;
  x.code = "";
  x.texts[0] = x.texts[1] = x.texts[2] = "";
  x.amount1 = 0;
  x.amount2 = 0;
  return x;
}

// Replacing "A" by the bytes 0x8C and 'K' changes the XOR by 0x41, 0x8C and 0x4B, together 0x86.
// The sum 0x8d thus becomes 0x0b, which is sent as the single digit "b".
TEST_F(ExtendedEnd, WorkedExamplesCarryTheirShortCheckSums) {
  XEnd polish;
  polish.texts[0] = "\x8CK";  // "ŚK": an odd count of high bytes brings the sum below 0x10
  const Case cases[] = {
      {"one line, one flagged amount", XEnd{}, "\x1BP" + kExamplePayload + "8d\x1B\\"},
      {"one-digit check sum", polish,
       "\x1BP1;0;0;0;1;0;0;0;0;0;0$xK1\rLINE 1\r\r\r\r\r\x8CK\rB\rC\r10/10/2.50/0.00/0.00/0.00/0.00/0.00/0.00/"
       "b\x1B\\"},
      {"all zero", Zeros(),
       "\x1BP0;0;0;0;0;0;0;0;0;0;0$x\r\r\r\r\r\r\r\r\r0/0/0.00/0.00/0.00/0.00/0.00/0.00/0.00/af\x1B\\"},
  };
  Run(cases, sizeof cases / sizeof cases[0]);
}

// The code and the five lines always give six carriage returns, however many lines are read. The
// count itself is sent as its low byte, so 7 stays 7 in the frame although only five lines follow.
TEST_F(ExtendedEnd, AlwaysFiveLineFieldsOfWhichTheCountReadsAtMostFive) {
  // Null pointers stand for the lines the count does not ask for.
  XEnd none = Zeros();
  XEnd two = Zeros();
  two.lineCount = 2;
  two.lines[0] = "L1";
  two.lines[1] = "L2";
  XEnd seven = Zeros();
  seven.lineCount = 7;
  const char* five[5] = {"L1", "L2", "L3", "L4", "L5"};
  for (int i = 0; i < 5; ++i) seven.lines[i] = five[i];
  XEnd wrapped = seven;
  wrapped.lineCount = 256 + 2;
  // The null pointers make sure that 258 is reduced to 2 before the lines are read, not after.
  wrapped.lines[2] = wrapped.lines[3] = wrapped.lines[4] = nullptr;
  const std::string tail = "\r\r\r0/0/0.00/0.00/0.00/0.00/0.00/0.00/0.00/";
  const Case cases[] = {
      {"count 0", none, ShortFramed("0;0;0;0;0;0;0;0;0;0;0$x\r\r\r\r\r\r" + tail)},
      {"count 2", two, ShortFramed("2;0;0;0;0;0;0;0;0;0;0$x\rL1\rL2\r\r\r\r" + tail)},
      {"count 7 takes five", seven, ShortFramed("7;0;0;0;0;0;0;0;0;0;0$x\rL1\rL2\rL3\rL4\rL5\r" + tail)},
      {"count 258 is 2", wrapped, ShortFramed("2;0;0;0;0;0;0;0;0;0;0$x\rL1\rL2\r\r\r\r" + tail)},
  };
  Run(cases, sizeof cases / sizeof cases[0]);
}

// A flagged zero is sent as "0" and an unflagged amount as "0.00", so the two can be told apart.
// The low byte decides: 256 counts as not set and 0x141 as 65, which is set.
TEST_F(ExtendedEnd, FlagsDecideEachOptionalAmount) {
  XEnd x = Zeros();
  // flag 0 with an amount, flag 1 with 0, flag 256 with an amount, flag 2
  // with the largest amount, flag 0x141 with 150, then two more unflagged.
  const unsigned flags[7] = {0, 1, 256, 2, 0x141, 0, 0};
  const unsigned extra[7] = {999, 0, 999, 0xFFFFFFFFu, 150, 1, 2};
  for (int i = 0; i < 7; ++i) {
    x.flags[i] = flags[i];
    x.extra[i] = extra[i];
  }
  // Every amount flagged and each one its own, with numbers 2 to 4 apart.
  XEnd all = Zeros();
  all.number2 = 2;
  all.number3 = 3;
  // Sent as its low byte, 4.
  all.number4 = 260;
  for (int i = 0; i < 7; ++i) {
    all.flags[i] = 1;
    // Each amount is different, 1 to 7 after formatting, so that two swapped fields would show.
    all.extra[i] = 100u * static_cast<unsigned>(i + 1);
  }
  const Case cases[] = {
      {"all flagged", all, ShortFramed("0;2;3;4;1;1;1;1;1;1;1$x\r\r\r\r\r\r\r\r\r0/0/1/2/3/4/5/6/7/")},
      {"flags 0, 1, 256, 2, 0x141", x,
       ShortFramed("0;0;0;0;0;1;0;2;65;0;0$x\r\r\r\r\r\r\r\r\r0/0/0.00/0/0.00/42949672.95/1.50/0.00/0.00/")},
  };
  Run(cases, sizeof cases / sizeof cases[0]);
}

TEST_F(ExtendedEnd, AmountsAreWholeAndTextsCut) {
  XEnd signs = Zeros();
  signs.amount1 = -150;
  signs.amount2 = static_cast<unsigned>(-1);
  XEnd extremes = Zeros();
  // As a signed value this is -1, sent as "-0.01".
  extremes.amount1 = static_cast<int>(0xFFFFFFFFu);
  // Eleven characters as text, and not shortened.
  extremes.amount2 = 1234567891;
  XEnd cuts = Zeros();
  cuts.lineCount = 1;
  // Each text is longer than its field: 45 against 40 for a line, 30 against 28 for the code, 20
  // against 16 for the last three.
  const std::string line45(45, 'L');
  const std::string code30 = "123456789012345678901234567890";
  const std::string text20 = "abcdefghijklmnopqrst";
  cuts.lines[0] = line45.c_str();
  cuts.code = code30.c_str();
  cuts.texts[0] = cuts.texts[1] = cuts.texts[2] = text20.c_str();
  const std::string zeros = "0.00/0.00/0.00/0.00/0.00/0.00/0.00/";
  const std::string noNumbers = "0;0;0;0;0;0;0;0;0;0;0$x";
  const Case cases[] = {
      {"amount1 signed, amount2 unsigned", signs,
       ShortFramed(noNumbers + "\r\r\r\r\r\r\r\r\r-1.50/42949672.95/" + zeros)},
      {"0xFFFFFFFF signed, eleven characters whole", extremes,
       ShortFramed(noNumbers + "\r\r\r\r\r\r\r\r\r-0.01/12345678.91/" + zeros)},
      {"line at 40, code at 28, texts at 16", cuts,
       ShortFramed("1;0;0;0;0;0;0;0;0;0;0$x" + code30.substr(0, 28) + "\r" + line45.substr(0, 40) + "\r\r\r\r\r" +
                   "abcdefghijklmnop\rabcdefghijklmnop\rabcdefghijklmnop\r0/0/" + zeros)},
  };
  Run(cases, sizeof cases / sizeof cases[0]);
}

TEST_F(ExtendedEnd, TheLongestFrameIsWrittenWhole) {
  XEnd x;
  const std::string line(60, 'L');
  const std::string code(60, 'K');
  const std::string text(60, 'T');
  x.lineCount = x.number2 = x.number3 = x.number4 = 255;
  for (unsigned& f : x.flags) f = 255;
  for (unsigned& a : x.extra) a = 0xFFFFFFFFu;
  for (const char*& l : x.lines) l = line.c_str();
  for (const char*& t : x.texts) t = text.c_str();
  x.code = code.c_str();
  // The lowest int gives the longest signed amount, "-21474836.48".
  x.amount1 = static_cast<int>(0x80000000u);
  x.amount2 = 0xFFFFFFFFu;
  std::string payload;
  // The line count, the three numbers and the seven flags: eleven values of three digits with ten
  // semicolons.
  for (int i = 0; i < 11; ++i) payload += i == 0 ? "255" : ";255";
  payload += "$x" + code.substr(0, 28) + "\r";
  for (int i = 0; i < 5; ++i) payload += line.substr(0, 40) + "\r";
  for (int i = 0; i < 3; ++i) payload += text.substr(0, 16) + "\r";
  payload += "-21474836.48/42949672.95/";
  for (int i = 0; i < 7; ++i) payload += "42949672.95/";
  const std::string frame = ShortFramed(payload);
  // The payload has 439 characters: 45 up to "$x", 29 for the code, 205 for the lines, 51 for the
  // texts, 25 for the two amounts and 84 for the rest. The two opening bytes, two check sum digits
  // and two closing bytes make 445.
  ASSERT_EQ(frame.size(), 445u) << "the longest frame any arguments make";
  EXPECT_FRAME(Wire(x, frame.size()), frame, "every field at its limit");
}

// Builds the default arguments and calls them at once, with no fixture and so no link.
TEST(ExtendedEndWithoutLink, AFailedWriteReturnsZeroAndRecordsNothing) {
  EXPECT_EQ(XEnd{}(), 0);
  EXPECT_EQ(zdf::ThePrinter().Errors().Flags(), 0u);
  EXPECT_STREQ(zdf::ThePrinter().Errors().Text(), "");
}

}  // namespace
