// The extended shift report "#f" as the printer receives it: its self-built
// frame with the short lower-case check sum, its line groups and cuts, the
// guarded reading of its amount lists, and its refusal of oversized frames.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "legacy/default_printer.h"
#include "support/command_frame.h"
#include "support/pty_printer.h"
#include "zorbikdf.h"

using zdf::ThePrinter;
using zdf_test::DeviceSection;
using zdf_test::ShortFramed;
using zdf_test::Hex;
using zdf_test::PtyPrinter;
using zdf_test::TempConfigDir;

namespace {

// Shared by the configuration section and OpenPort, which must agree on the number.
constexpr int kPort = 5;

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The 36 arguments, all empty or 0 unless a case changes them.
struct ShiftReport {
  int counts[3] = {0, 0, 0};
  const char* shift = "";
  const char* cashier = "";
  // Null by default, so a case that asks for a line must also supply it; lines that are not asked
  // for may stay null.
  const char* lines[16] = {};
  const char* text15[2] = {"", ""};
  int sums12[2] = {0, 0};
  int list1[8] = {};
  int list2[4] = {};
  int list3[4] = {};
  // Kept as pointers so that a case can swap in a null, unaligned or unreadable list without
  // touching the arrays.
  const int* lists[3] = {list1, list2, list3};
  int sums37[5] = {};
  const char* text5[3] = {"", "", ""};

  ShiftReport() = default;
  // A member-wise copy would keep lists pointing into the arrays of the source object, so copying
  // is ruled out.
  ShiftReport(const ShiftReport&) = delete;
  ShiftReport& operator=(const ShiftReport&) = delete;

  int Send() const {
    const char* const* l = lines;
    return DfCshRepExt(counts[0], counts[1], counts[2], shift, cashier, l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7],
                       l[8], l[9], l[10], l[11], l[12], l[13], l[14], l[15], text15[0], text15[1], sums12[0], sums12[1],
                       lists[0], lists[1], lists[2], sums37[0], sums37[1], sums37[2], sums37[3], sums37[4], text5[0],
                       text5[1], text5[2]);
  }
};

// One changed argument set and the whole frame it must produce; the frame stays empty where
// nothing may be sent.
struct Case {
  const char* name;
  std::function<void(ShiftReport&)> arrange;
  std::string frame;
};

// The payload without escape bytes or check sum. The 20 returns end shift, cashier, 16 lines and
// two texts; the 23 amounts are 2 + 8 + 4 + 4 + 5; the last three returns end the short texts.
const std::string kAllZero = "0;0;0#f" + std::string(20, '\r') + Repeat("0/", 23) + "\r\r\r";

class ShiftReportTest : public ::testing::Test {
 protected:
  // Opens the link directly instead of through DfConnect, so no status exchange has to be
  // scripted.
  void SetUp() override { ASSERT_EQ(ThePrinter().GetLink().OpenPort(kPort), 1) << ThePrinter().Errors().Text(); }

  void ExpectSent(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      // Built afresh for each case, so changes made by one arrange function cannot leak into the
      // next.
      ShiftReport report;
      c.arrange(report);
      printer.ClearReceived();
      EXPECT_EQ(report.Send(), 1) << c.name;
      EXPECT_EQ(Hex(printer.WaitReceived(c.frame.size())), Hex(c.frame)) << c.name;
    }
    // One check after the loop is enough, because error flags accumulate and a failure in an
    // earlier case would still be visible.
    EXPECT_EQ(ThePrinter().Errors().Flags(), 0u) << ThePrinter().Errors().Text();
  }

  // Unreadable input: 0, nothing written, errorFlags assigned exactly 0x10,
  // lastError kept.
  void ExpectUnreadable(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      ShiftReport report;
      c.arrange(report);
      // Sets a starting value that tells assignment from accumulation: 0x61 combined with 0x10
      // would give 0x71, whereas assignment leaves exactly 0x10.
      ThePrinter().Errors().RecordError(0x61, "earlier failure");
      EXPECT_EQ(report.Send(), 0) << c.name;
      EXPECT_EQ(ThePrinter().Errors().Flags(), 0x10u) << c.name;
      EXPECT_STREQ(ThePrinter().Errors().Text(), "earlier failure") << c.name;
    }
    // Checked once for the whole list, since nothing clears the received bytes between cases and a
    // stray byte from one of them would remain.
    EXPECT_EQ(Hex(printer.WaitReceived(1, 200)), "");
  }

  // Must stay declared above dir, whose initialiser asks it for the slave path; members are
  // constructed in declaration order.
  PtyPrinter printer;
  TempConfigDir dir{DeviceSection(kPort, printer.SlavePath())};
};

TEST_F(ShiftReportTest, TheWorkedExamplesCarryTheirCheckSums) {
  ASSERT_EQ(kAllZero.size(), 76u);
  // The check sum is 0xFF XORed with the payload bytes, in lower-case hex without a leading zero.
  // The all-zero payload XORs to 67, giving 98; adding the byte 0x93 to it gives 0b, sent as the
  // single digit b.
  ExpectSent({
      {"all zero", [](ShiftReport&) {}, "\x1BP" + kAllZero + "98\x1B\\"},
      {"second example",
       [](ShiftReport& r) {
         r.counts[0] = 2;
         r.counts[1] = 1;
         r.lines[0] = "A1";
         r.lines[1] = "A2";
         r.lines[8] = "B1";
         r.shift = "S1";
         r.cashier = "KASJER 1";
         r.text15[0] = "X";
         r.text15[1] = "Y";
         r.sums12[0] = 10000;
         r.sums12[1] = 250;
         r.list1[0] = 100;
       },
       "\x1BP2;1;0#fS1\rKASJER 1\rA1\rA2\r" + std::string(6, '\r') + "B1\r\r\r\r" + std::string(4, '\r') +
           "X\rY\r100/2.50/1/" + Repeat("0/", 20) + "\r\r\rb4\x1B\\"},
      // An odd number of bytes of 0x80 and above can bring the sum under 0x10.
      {"one-digit sum", [](ShiftReport& r) { r.shift = "\x93"; }, "\x1BP0;0;0#f\x93" + kAllZero.substr(7) + "b\x1B\\"},
  });
}

// The count is printed as given, but reading stops at the size of the group: 10 appears in the
// frame while eight lines follow, and 5 brings four. Unused places still send their return, so the
// number of fields never varies.
TEST_F(ShiftReportTest, CountsFillTheGroupsAndUnaskedLinesAreNotRead) {
  const std::string hundred(100, 'L');
  std::vector<Case> cases = {
      {"count over the group takes the group",
       [](ShiftReport& r) {
         r.counts[0] = 10;
         for (int i = 0; i < 8; ++i) r.lines[i] = "G1";
         r.counts[2] = 5;
         for (int i = 12; i < 16; ++i) r.lines[i] = "G3";
       },
       ShortFramed("10;0;5#f\r\r" + Repeat("G1\r", 8) + "\r\r\r\r" + Repeat("G3\r", 4) + "\r\r" + Repeat("0/", 23) +
                   "\r\r\r")},
      // Low byte 0: nothing is read, so the null lines never matter.
      {"count 256", [](ShiftReport& r) { r.counts[0] = 256; }, "\x1BP" + kAllZero + "98\x1B\\"},
      {"long line whole",
       [&](ShiftReport& r) {
         r.counts[1] = 2;
         r.lines[8] = hundred.c_str();
         r.lines[9] = "";
       },
       ShortFramed("0;2;0#f\r\r" + std::string(8, '\r') + hundred + "\r\r\r\r" + std::string(4, '\r') + "\r\r" +
                   Repeat("0/", 23) + "\r\r\r")},
  };
  ExpectSent(cases);
}

TEST_F(ShiftReportTest, TextsAndAmountsAreCutToTheirFields) {
  // An unaligned list is read as well as an aligned one.
  alignas(4) unsigned char unaligned[8 * 4 + 1] = {};
  // Texts keep 8, 32, 15 and 5 characters. List amounts are also cut, to 10 characters: 1234567891
  // gives 12345678.9, while the same value in sums12 keeps both decimals. Negative input is read
  // as unsigned, so -1 becomes 42949672.95, or 42949672.9 in a list.
  ExpectSent({{"every cut",
               [&](ShiftReport& r) {
                 r.shift = "SHIFT-1234";
                 r.cashier = "0123456789012345678901234567890123456789";
                 r.text15[0] = "ABCDEFGHIJKLMNOPQRST";
                 r.text15[1] = "\xA5\xB9";
                 r.sums12[0] = 1234567891;
                 r.sums12[1] = -1;
                 int entries[8] = {1234567891, -1, 5, 100, 0, 101, 1000000000, 99};
                 // Copied as bytes one past an aligned address, which guarantees a misaligned
                 // list; the array has one spare byte for that shift.
                 std::memcpy(unaligned + 1, entries, sizeof entries);
                 r.lists[0] = reinterpret_cast<const int*>(unaligned + 1);
                 r.list3[3] = 250;
                 r.sums37[4] = 7;
                 r.text5[0] = "ABCDEFG";
                 r.text5[2] = "xy";
               },
               ShortFramed("0;0;0#fSHIFT-12\r01234567890123456789012345678901\r" + std::string(16, '\r') +
                           "ABCDEFGHIJKLMNO\r\xA5\xB9\r12345678.91/42949672.95/" +
                           "12345678.9/42949672.9/0.05/1/0/1.01/10000000/0.99/" + Repeat("0/", 7) + "2.50/" +
                           Repeat("0/", 4) + "0.07/ABCDE\r\rxy\r")}});
}

TEST_F(ShiftReportTest, AnUnreadableListAssignsExactlyTheListError) {
  long page = sysconf(_SC_PAGESIZE);
  void* mapped =
      mmap(nullptr, static_cast<size_t>(2 * page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  char* base = static_cast<char*>(mapped);
  // Touching the second page now faults, so a plain read of the list would end the process instead
  // of returning 0.
  ASSERT_EQ(mprotect(base + page, static_cast<size_t>(page), PROT_NONE), 0);
  // The list's first entries are readable; its last one lies in the guard page.
  const int* straddling = reinterpret_cast<const int*>(base + page - 12);
  // Here even the first entry is unreadable, unlike the straddling list, where 12 bytes leave
  // three of the four entries readable.
  const int* guarded = reinterpret_cast<const int*>(base + page);

  ExpectUnreadable({
      {"null first list", [](ShiftReport& r) { r.lists[0] = nullptr; }, ""},
      {"null second list", [](ShiftReport& r) { r.lists[1] = nullptr; }, ""},
      {"null third list", [](ShiftReport& r) { r.lists[2] = nullptr; }, ""},
      {"list in a guard page", [&](ShiftReport& r) { r.lists[1] = guarded; }, ""},
      {"list running into a guard page", [&](ShiftReport& r) { r.lists[2] = straddling; }, ""},
  });
  munmap(mapped, static_cast<size_t>(2 * page));
}

// In the asked-for case two lines are requested and only the first is given, so the null is met
// after a good line.
TEST_F(ShiftReportTest, ANullTextItReadsIsHandledLikeAnUnreadableList) {
  ExpectUnreadable({
      {"shift", [](ShiftReport& r) { r.shift = nullptr; }, ""},
      {"cashier", [](ShiftReport& r) { r.cashier = nullptr; }, ""},
      {"asked-for line",
       [](ShiftReport& r) {
         r.counts[2] = 2;
         r.lines[12] = "L";
       },
       ""},
      {"15-character text", [](ShiftReport& r) { r.text15[1] = nullptr; }, ""},
      {"5-character text", [](ShiftReport& r) { r.text5[2] = nullptr; }, ""},
  });
}

TEST_F(ShiftReportTest, AFrameOver1023BytesIsRefused) {
  // With plain ASCII the sum has two digits: 82 bytes around the line.
  const std::string fits(1023 - 82, 'F');
  const std::string over(1023 - 82 + 1, 'F');
  // The longest accepted frame: 941 characters of line plus 82 others. The line itself is not cut;
  // only the size of the whole frame limits it.
  ExpectSent(
      {{"1023 bytes",
        [&](ShiftReport& r) {
          r.counts[0] = 1;
          r.lines[0] = fits.c_str();
        },
        ShortFramed("1;0;0#f\r\r" + fits + std::string(1 + 7 + 4 + 4 + 2, '\r') + Repeat("0/", 23) + "\r\r\r")}});
  ASSERT_EQ(printer.Received().size(), 1023u);

  printer.ClearReceived();
  // Starts from a flag already set, because this refusal adds 0x10 to it, giving 0x50, where
  // unreadable input would overwrite it.
  ThePrinter().Errors().AddFlags(0x40);
  ShiftReport report;
  report.counts[0] = 1;
  report.lines[0] = over.c_str();
  EXPECT_EQ(report.Send(), 0);
  EXPECT_EQ(ThePrinter().Errors().Flags(), 0x50u) << "the refusal adds its value";
  EXPECT_STREQ(ThePrinter().Errors().Text(), "CshRepExt(): frame too long");

  // Lines that alone make several frames' worth are refused just the same.
  const std::string huge(5000, 'H');
  ShiftReport many;
  many.counts[0] = 8;
  // Some 40000 bytes of text, far beyond the limit, to show that the length is checked however
  // much the lines bring.
  for (int i = 0; i < 8; ++i) many.lines[i] = huge.c_str();
  EXPECT_EQ(many.Send(), 0);
  // Covers both refused calls, as the received bytes were last cleared before the first of them.
  EXPECT_EQ(Hex(printer.WaitReceived(1, 200)), "");
}

// A write that fails is not unreadable input: nothing is assigned.
TEST(ShiftReportWithoutLink, AFailedWriteReturnsZeroAndKeepsTheFlags) {
  ThePrinter().Errors().AddFlags(0x40);
  ShiftReport report;
  EXPECT_EQ(report.Send(), 0);
  EXPECT_EQ(ThePrinter().Errors().Flags(), 0x40u);
  EXPECT_STREQ(ThePrinter().Errors().Text(), "");
}

}  // namespace
