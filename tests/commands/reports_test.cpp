// The report commands as the printer receives them, through a real
// pseudo-terminal: "#r", "#o", "#k" and the three "#b" steps.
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

// Covers the daily, period, shift and line reports, both the payloads they send and the calls they
// refuse. Accepted calls go through ExpectPayloads, whose expected text leaves out the frame and
// check sum. Refused ones go through ExpectRefused, which reads only the label and the call of a
// row, so those rows leave the payload empty. Tests then look at the default printer's error
// record, because some refusals write to it and others do not.
class Reports : public zdf_test::CommandWire {
 protected:
  // Every refused call returns 0 and puts nothing on the line.
  void ExpectRefused(const std::vector<zdf_test::PayloadCase>& cases) {
    for (const zdf_test::PayloadCase& c : cases) {
      EXPECT_EQ(c.call(), 0) << c.what;
    }
    // Looks at the line once, after all the calls: a stray frame from one of them fails here, but
    // the label of its row is not shown.
    EXPECT_EQ(Hex(printer.WaitReceived(1, 200)), "");
  }
};

TEST_F(Reports, TheStandardDailyReportIsItsNineKnownBytes) {
  EXPECT_EQ(DfDayRepStd(), 1);
  // The literal holds the whole frame; its check sum is 0xFF ^ 0x30 ^ 0x23 ^ 0x72 = 0x9E.
  EXPECT_EQ(Hex(printer.WaitReceived(9)), Hex("\x1BP0#r9E\x1B\\"));
}

TEST_F(Reports, DatesAreSentAsTheirLowBytesCutToTwoDigits) {
  // The range test comes before the cut to two digits, so year 100 is accepted and then sent as
  // 10. Months have no upper limit here: 123 passes and goes out as 12. Day 0 passes in a period,
  // but the dated daily report refuses it.
  ExpectPayloads({
      {"date", [] { return DfDayRepExt(4, 7, 15); }, "1;4;7;15#r"},
      {"year 0", [] { return DfDayRepExt(0, 1, 1); }, "1;0;1;1#r"},
      {"three digits cut", [] { return DfDayRepExt(100, 123, 255); }, "1;10;12;25#r"},
      {"only low bytes count", [] { return DfDayRepExt(0x104, 0x207, 0x30F); }, "1;4;7;15#r"},
      {"period", [] { return DfFskRep(4, 1, 1, 4, 12, 31, 1); }, "4;1;1;4;12;31;1#o"},
      // The first year goes whole, every later field as its first two digits.
      {"period year 100", [] { return DfFskRep(100, 123, 200, 100, 12, 131, 0); }, "100;12;20;10;12;13;0#o"},
      {"days of 0 pass", [] { return DfFskRep(4, 1, 0, 4, 2, 0x100, 0); }, "4;1;0;4;2;0;0#o"},
  });
  EXPECT_EQ(ThePrinter().Errors().Flags(), 0u) << ThePrinter().Errors().Text();
}

TEST_F(Reports, OnlyAKindOfOneAsksForTheFirstKind) {
  struct KindCase {
    int kind;
    char digit;
  };
  std::vector<zdf_test::PayloadCase> cases;
  // Only the low byte counts, so 257 asks for the first kind and -1, low byte 255, does not. The
  // first element names KindCase so that the type of the braced ones after it can be deduced.
  for (KindCase k : {KindCase{1, '1'}, {0, '0'}, {2, '0'}, {255, '0'}, {257, '1'}, {-1, '0'}, {0x101, '1'}}) {
    // The lambda copies k because it runs later, in ExpectPayloads, when the loop variable is
    // gone.
    cases.push_back(
        {"kind", [k] { return DfFskRep(4, 1, 1, 4, 12, 31, k.kind); }, std::string("4;1;1;4;12;31;") + k.digit + "#o"});
  }
  ExpectPayloads(cases);
}

TEST_F(Reports, DatesOutOfRangeAreRefusedWithNothingRecorded) {
  // Low bytes are tested here too: 0x165 is year 101, 0x200 is month 0.
  ExpectRefused({
      {"year 101", [] { return DfDayRepExt(101, 1, 1); }, ""},
      {"year low byte 101", [] { return DfDayRepExt(0x165, 1, 1); }, ""},
      {"year 255", [] { return DfDayRepExt(255, 1, 1); }, ""},
      {"month 0", [] { return DfDayRepExt(4, 0, 1); }, ""},
      {"month low byte 0", [] { return DfDayRepExt(4, 0x100, 1); }, ""},
      {"day 0", [] { return DfDayRepExt(4, 1, 0); }, ""},
      {"all wrong", [] { return DfDayRepExt(200, 0, 0); }, ""},
      {"year1 101", [] { return DfFskRep(101, 1, 1, 4, 1, 1, 0); }, ""},
      {"month1 0", [] { return DfFskRep(4, 0, 1, 4, 1, 1, 0); }, ""},
      {"year2 101", [] { return DfFskRep(4, 1, 1, 101, 1, 1, 0); }, ""},
      {"month2 0", [] { return DfFskRep(4, 1, 1, 4, 0x200, 1, 0); }, ""},
  });
  EXPECT_EQ(ThePrinter().Errors().Flags(), 0u);
  EXPECT_STREQ(ThePrinter().Errors().Text(), "");
}

TEST_F(Reports, TheShiftReportCutsItsTexts) {
  const std::string forty = "0123456789012345678901234567890123456789";
  // The shift text is cut at 8 characters and the name at 32. The byte 0xA3 passes unchanged.
  ExpectPayloads({
      {"plain", [] { return DfCshRep(1, "Z1", "ANNA"); }, "1#kZ1\rANNA\r"},
      {"cut", [&] { return DfCshRep(255, "ZMIANA123", forty.c_str()); },
       "255#kZMIANA12\r" + forty.substr(0, 32) + "\r"},
      {"empty shift, number low byte", [] { return DfCshRep(0x102, "", "\xA3UKASZ"); }, "2#k\r\xA3UKASZ\r"},
  });
}

TEST_F(Reports, TheLineReportSendsBothTextsWhole) {
  const std::string a61(61, 'a');
  const std::string b61(61, 'b');
  // 61 + 61 = 122 characters is the longest pair accepted; the separators are not part of that
  // sum, and one more character is refused in the next test.
  ExpectPayloads({
      {"open", [] { return DfDBRepStart(); }, "0#b"},
      {"empty line", [] { return DfDBRepTest("", ""); }, "1#b\r/"},
      {"line", [] { return DfDBRepTest("CHLEB", "3.50"); }, "1#bCHLEB\r3.50/"},
      {"122 characters", [&] { return DfDBRepTest(a61.c_str(), b61.c_str()); }, "1#b" + a61 + "\r" + b61 + "/"},
      {"close", [] { return DfDBRepEnd(); }, "2#b"},
  });
  EXPECT_EQ(ThePrinter().Errors().Flags(), 0u);
}

TEST_F(Reports, ALineLongerThanTheBufferIsRefusedAndRecorded) {
  // Set beforehand to show that a refusal keeps flags already there. Three refusals turn 0x40 into
  // 0x50 and not 0x70, so 0x10 is merged in as a bit and not added up.
  ThePrinter().Errors().AddFlags(0x40);
  const std::string a61(61, 'a');
  const std::string b62(62, 'b');
  const std::string c200(200, 'c');
  ExpectRefused({
      {"123 characters", [&] { return DfDBRepTest(a61.c_str(), b62.c_str()); }, ""},
      {"first alone", [&] { return DfDBRepTest(c200.c_str(), ""); }, ""},
      {"second alone", [&] { return DfDBRepTest("", c200.c_str()); }, ""},
  });
  EXPECT_EQ(ThePrinter().Errors().Flags(), 0x50u) << "the refusal adds its value";
  EXPECT_STREQ(ThePrinter().Errors().Text(), "DBRepTest(): payload too long");
}

// These calls pass the range and length tests, so the 0 comes from the write, which, unlike an
// overlong line, leaves no record.
TEST(ReportsWithoutLink, AFailedWriteReturnsZeroAndRecordsNothing) {
  EXPECT_EQ(DfDayRepStd(), 0);
  EXPECT_EQ(DfDayRepExt(4, 7, 15), 0);
  EXPECT_EQ(DfFskRep(4, 1, 1, 4, 12, 31, 1), 0);
  EXPECT_EQ(DfCshRep(1, "Z1", "ANNA"), 0);
  EXPECT_EQ(DfDBRepStart(), 0);
  EXPECT_EQ(DfDBRepTest("CHLEB", "3.50"), 0);
  EXPECT_EQ(DfDBRepEnd(), 0);
  EXPECT_EQ(ThePrinter().Errors().Flags(), 0u);
  EXPECT_STREQ(ThePrinter().Errors().Text(), "");
}

}  // namespace
