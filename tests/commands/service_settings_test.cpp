// The service-mode settings on the wire, byte for byte, through a scripted
// printer on a real pseudo-terminal.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "legacy/default_printer.h"
#include "support/command_frame.h"
#include "support/command_wire.h"
#include "support/pty_printer.h"
#include "zorbikdf.h"

using zdf_test::Framed;
using zdf_test::Hex;

namespace {

using zdf_test::PayloadCase;
using ServiceSettings = zdf_test::CommandWire;

// Each case pairs a call with its payload alone, without escape bytes or check sum. Numbers are
// taken by their low byte, so 256 + 3 is sent as 3 and a rate count of 256 behaves as 0, which
// stands for four rates.
TEST_F(ServiceSettings, PayloadsOfTheSampleCalls) {
  const std::string nip20 = "1234567890ABCDEFGHIJ";
  const std::uint32_t rates[] = {2200, 700, 0, 350};
  const std::uint8_t flags[] = {0, 1, 0, 0};
  const std::uint32_t twoRates[] = {2200, 700};
  const std::uint8_t twoFlags[] = {1, 1};
  // The extremes of an amount: 5 keeps its leading zeros as 0.05, and the largest 32-bit value
  // becomes 42949672.95 without wrapping or turning negative.
  const std::uint32_t edgeRates[] = {5, 4294967295u};
  const std::uint8_t edgeFlags[] = {0, 255};
  const std::uint32_t sevenRates[] = {4294967295u, 4294967295u, 4294967295u, 4294967295u,
                                      4294967295u, 4294967295u, 4294967295u};
  const std::uint8_t sevenFlags[] = {255, 255, 255, 255, 255, 255, 255};
  // 115 characters, the longest the arguments can make.
  std::string seven = "7;255;255;255;255;255;255;255$p";
  // Seven amounts of 12 characters after a 31-character head make the 115.
  for (int i = 0; i < 7; ++i) seven += "42949672.95/";
  ExpectPayloads({
      {"clock", [] { return DfDSvSetCk(2004, 7, 15, 9, 5, 0); }, "4;7;15;9;5;0$t"},
      {"NIP of 13", [] { return DfDSvSetNIP(0, "1234567890ABC"); }, "0$n1234567890ABC\r"},
      {"NIP cut to 13", [&] { return DfDSvSetNIP(256 + 3, nip20.c_str()); }, "3$n1234567890ABC\r"},
      {"empty NIP", [] { return DfDSvSetNIP(1, ""); }, "1$n\r"},
      {"$u texts cut", [] { return DfDSvSetNU(9, "ABCDE", "0123456789", ""); }, "9$uABC\r01234567\r\r"},
      {"rates, count 0 means 4", [&] { return DfDSvSetPTU(0, rates, flags); }, "4;0;1;0;0$p22.00/7.00/0.00/3.50/"},
      {"two rates", [&] { return DfDSvSetPTU(2, twoRates, twoFlags); }, "2;1;1$p22.00/7.00/"},
      {"count 256 acts as 0", [&] { return DfDSvSetPTU(256, rates, flags); }, "4;0;1;0;0$p22.00/7.00/0.00/3.50/"},
      {"rates always with two decimals", [&] { return DfDSvSetPTU(2, edgeRates, edgeFlags); },
       "2;0;255$p0.05/42949672.95/"},
      {"seven rates, the longest payload", [&] { return DfDSvSetPTU(7, sevenRates, sevenFlags); }, seven},
  });
}

// Years 1980 to 1999 are sent less 1900 and years 2000 to 2079 less 2000; everything else becomes
// 100. The year is first reduced to 16 bits, so 67540 is 65536 + 2004 and yields 4.
TEST_F(ServiceSettings, ClockYearFieldMarksYearsOutside1980To2079) {
  struct Year {
    int year;
    const char* field;
  };
  const Year years[] = {{1850, "100"}, {1979, "100"}, {1980, "80"}, {1999, "99"},
                        {2000, "0"},   {2079, "79"},   {2080, "100"}, {67540, "4"}};
  std::vector<PayloadCase> cases;
  for (const Year& y : years) {
    // The year is captured by value because the calls run only after this loop has ended.
    cases.push_back({std::to_string(y.year), [y] { return DfDSvSetCk(y.year, 12, 31, 23, 59, 0); },
                     std::string(y.field) + ";12;31;23;59;0$t"});
  }
  // 35 characters, the longest the arguments can make.
  cases.push_back({"five-digit fields", [] { return DfDSvSetCk(1979, 65535, 65535, 65535, 65535, 0x1FFFF); },
                   "100;65535;65535;65535;65535;65535$t"});
  ExpectPayloads(cases);
}

TEST_F(ServiceSettings, MoreThanSevenRatesSendNothingAndRecordNothing) {
  const std::uint32_t rates[8] = {};
  const std::uint8_t flags[8] = {};
  // 264 has the low byte 8, so it is refused like 8 itself instead of wrapping round to an
  // acceptable count.
  for (int count : {8, 255, 264}) {
    printer.ClearReceived();
    EXPECT_EQ(DfDSvSetPTU(count, rates, flags), 0) << count;
    // A known command sent straight afterwards replaces a wait for silence: bytes from the refused
    // call would arrive ahead of the marker and spoil the comparison.
    ASSERT_EQ(DfSendMDOn(), 1);
    std::string marker = Framed("0#x");
    EXPECT_EQ(Hex(printer.WaitReceived(marker.size())), Hex(marker)) << count << ": nothing before the marker";
  }
  // The refusal shows only in the return value; neither the flags nor the text of the error state
  // change.
  EXPECT_EQ(p.Errors().Flags(), 0u);
  EXPECT_STREQ(p.Errors().Text(), "");
}

}  // namespace
