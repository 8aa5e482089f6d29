// Amounts as the printer's text, and payloads composed within their buffers.
#include <gtest/gtest.h>

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "protocol/amount.h"
#include "protocol/payload.h"

namespace {

using zdf::AmountSign;

std::string Amount(std::uint32_t value, AmountSign sign) {
  char out[zdf::kAmountText];
  return zdf::FormatAmount(value, sign, out);
}

// The exact text by integer arithmetic: what the double rule must agree with.
std::string Exact(std::int64_t hundredths) {
  char out[32];
  // Negated in 64 bits, because the magnitude of the lowest 32-bit value, 2147483648, doesn't fit
  // in a signed 32-bit integer.
  std::int64_t magnitude = hundredths < 0 ? -hundredths : hundredths;
  // The sign is kept apart from the digits: for -1 the whole part is 0 and would lose it, giving
  // "0.01" instead of "-0.01".
  const char* sign = hundredths < 0 ? "-" : "";
  // Whole amounts carry no decimals: 5700 gives "57", while 5710 gives "57.10".
  if (magnitude % 100 == 0) {
    std::snprintf(out, sizeof out, "%s%" PRId64, sign, magnitude / 100);
  } else {
    std::snprintf(out, sizeof out, "%s%" PRId64 ".%02" PRId64, sign, magnitude / 100, magnitude % 100);
  }
  return out;
}

// The same 32 bits appear under both signs: 0xFFFFFFFF is -1 when signed, so "-0.01", and
// 4294967295 when unsigned, so "42949672.95".
TEST(FormatAmount, Examples) {
  struct Case {
    std::uint32_t value;
    AmountSign sign;
    const char* text;
  };
  const Case cases[] = {
      {0, AmountSign::kSigned, "0"},
      {5, AmountSign::kUnsigned, "0.05"},
      {10, AmountSign::kUnsigned, "0.10"},
      {101, AmountSign::kSigned, "1.01"},
      {150, AmountSign::kSigned, "1.50"},
      {12345, AmountSign::kUnsigned, "123.45"},
      {100, AmountSign::kUnsigned, "1"},
      {5700, AmountSign::kSigned, "57"},
      {static_cast<std::uint32_t>(-150), AmountSign::kSigned, "-1.50"},
      {static_cast<std::uint32_t>(-100), AmountSign::kSigned, "-1"},
      {0xFFFFFFFFu, AmountSign::kSigned, "-0.01"},
      {0xFFFFFFFFu, AmountSign::kUnsigned, "42949672.95"},
      {0x80000000u, AmountSign::kSigned, "-21474836.48"},
      {0x80000000u, AmountSign::kUnsigned, "21474836.48"},
  };
  for (const Case& c : cases) EXPECT_EQ(Amount(c.value, c.sign), c.text) << c.value;
}

TEST(FormatAmount, DecimalsAreTheExactHundredthsOverTheWholeRange) {
  // A failed ASSERT leaves only this lambda, so the loops below go on to the next value.
  auto check = [](std::uint32_t v) {
    ASSERT_EQ(Amount(v, AmountSign::kUnsigned), Exact(static_cast<std::int64_t>(v))) << v;
    ASSERT_EQ(Amount(v, AmountSign::kSigned), Exact(static_cast<std::int32_t>(v))) << v;
  };
  for (std::uint32_t v = 0; v < 300000; ++v) check(v);
  // Ends when v wraps round to 0, which is well defined for unsigned values, so 0xFFFFFFFF itself
  // is still checked.
  for (std::uint32_t v = 0xFFFFFFFFu - 300000; v != 0; ++v) check(v);
  // Crosses the point where the signed reading jumps from the largest positive to the lowest
  // negative amount.
  for (std::uint32_t v = 0x7FFFFFFFu - 100000; v != 0x80000000u + 100000; ++v) check(v);
  // A stride that is prime to 100 visits every remainder across the range.
  for (std::uint64_t v = 0; v <= 0xFFFFFFFFu; v += 40009) check(static_cast<std::uint32_t>(v));
}

// Unlike FormatAmount, whole values keep their decimals: 100 gives "1.00" here and "1" there.
TEST(FormatFixed2, AlwaysTwoDecimals) {
  struct Case {
    std::uint32_t value;
    const char* text;
  };
  const Case cases[] = {{0, "0.00"},      {5, "0.05"},   {7, "0.07"},
                        {100, "1.00"},    {2200, "22.00"}, {2300, "23.00"},
                        {4294967295u, "42949672.95"}};
  for (const Case& c : cases) {
    char out[zdf::kFixed2Text];
    EXPECT_STREQ(zdf::FormatFixed2(c.value, out), c.text);
  }
}

TEST(Payload, ComposesFieldsAndCutsTexts) {
  char buffer[64];
  zdf::Payload p(buffer, sizeof buffer);
  // Number writes only the low byte: 261 - 256 = 5. The second argument of Text is the most bytes
  // it takes, so five letters remain.
  p.Number(261).Char(';').Number(0).Text("$l").Text("BREADBREAD", 5).Char('\r');
  // The full amount is "12345678.91", 11 characters. The limit of 10 drops the last digit.
  p.Amount(1234567891, AmountSign::kUnsigned, 10).Char('/').Decimal(-7);
  EXPECT_FALSE(p.Overflowed());
  EXPECT_STREQ(p.Text(), "5;0$lBREAD\r12345678.9/-7");
  EXPECT_EQ(p.Length(), std::strlen(p.Text()));
}

TEST(Payload, DecimalsAreWhatPrintfWrites) {
  auto check = [](long v) {
    char buffer[32];
    zdf::Payload p(buffer, sizeof buffer);
    p.Decimal(v);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%ld", v);
    ASSERT_STREQ(p.Text(), expected) << v;
  };
  for (long v = -200000; v <= 200000; ++v) check(v);
  // LONG_MIN has no positive counterpart in long, so it fails if the digits are made by plain
  // negation. The pair at 1000000000 steps from nine digits to ten.
  for (long v : {LONG_MIN, LONG_MIN + 1, LONG_MAX, LONG_MAX - 1, static_cast<long>(INT32_MIN), static_cast<long>(INT32_MAX),
                 static_cast<long>(UINT32_MAX), 999999999L, 1000000000L, -1000000000L}) {
    check(v);
  }
}

TEST(Payload, ACutTextIsNotReadPastItsCut) {
  // Four bytes without a terminating zero: the cut must stop the read.
  const char unterminated[4] = {'a', 'b', 'c', 'd'};
  char buffer[16];
  zdf::Payload p(buffer, sizeof buffer);
  p.Text(unterminated, 4);
  EXPECT_STREQ(p.Text(), "abcd");
}

TEST(Payload, AnAppendThatDoesNotFitIsDroppedAndMarked) {
  char buffer[8];
  std::memset(buffer, 'Z', sizeof buffer);
  zdf::Payload p(buffer, 6);
  // Capacity 6 holds five characters and the terminating zero. "def" would need 7 bytes in all and
  // is dropped whole. The 'g' would fit by itself but is dropped too, because an overflow stops
  // later appends.
  p.Text("abc").Text("def").Char('g');
  EXPECT_TRUE(p.Overflowed());
  EXPECT_STREQ(p.Text(), "abc");
  EXPECT_EQ(buffer[6], 'Z');
  // A new Payload on the same buffer starts empty. Five characters and the zero fill the 6 bytes
  // exactly, which is no overflow.
  zdf::Payload full(buffer, 6);
  full.Text("abcde");
  EXPECT_FALSE(full.Overflowed());
  EXPECT_STREQ(full.Text(), "abcde");
}

}  // namespace
