// Amounts and numbers of the handle face into the legacy commands' fields:
// what a field can carry goes through unchanged, the rest is refused with the
// argument named, never wrapped or cut.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "handle/amounts.h"
#include "handle/gross.h"

namespace {

using zdf::AmountSign;
using zdf::handle::AmountField;
using zdf::handle::Message;
using zdf::handle::ToNumberField;
using zdf::handle::ToPrinterAmount;

TEST(HandleAmounts, FieldsCarryWhatTheirTextHolds) {
  // The second number is the longest text the field takes, sign and decimal point included. For
  // price that length is the limit. For the other two the 32-bit range is: 4294967295 is
  // "42949672.95", just 11 characters, and -2147483648 is "-21474836.48", just 12.
  constexpr AmountField price{AmountSign::kUnsigned, 10};
  constexpr AmountField payment{AmountSign::kUnsigned, 11};
  constexpr AmountField total{AmountSign::kSigned, 12};
  struct Case {
    zdf_amount value;
    AmountField field;
    bool ok;
    // A negative amount is expected as its 32-bit two's complement pattern, so -150 is 4294967146.
    std::uint32_t bits;  // when ok
    const char* reason;  // when not
  } cases[] = {
      {0, price, true, 0, nullptr},
      {350, price, true, 350, nullptr},
      // "9999999.99" is ten characters; one grosz more is "10000000.00", sent as "10000000".
      {999999999, price, true, 999999999, nullptr},
      {1000000000, price, true, 1000000000, nullptr},
      {1000000001, price, false, 0, "goes as \"10000000.01\", longer than the field's 10 characters"},
      {4294967295LL, payment, true, 4294967295u, nullptr},
      {4294967296LL, payment, false, 0, "4294967296 is out of the field's range 0 to 4294967295"},
      {-1, price, false, 0, "-1 is negative; the field takes no sign"},
      {-2147483648LL, total, true, 0x80000000u, nullptr},
      {-150, total, true, static_cast<std::uint32_t>(-150), nullptr},
      {2147483648LL, total, false, 0, "out of the field's range -2147483648 to 2147483647"},
      {-2147483649LL, total, false, 0, "out of the field's range"},
  };
  for (const Case& c : cases) {
    Message why;
    // No case expects 12345, so finding it after a refusal shows that nothing was written.
    std::uint32_t bits = 12345;
    bool ok = ToPrinterAmount(c.value, "closing.payment", c.field, &bits, &why);
    EXPECT_EQ(ok, c.ok) << c.value << ": " << why.text;
    if (c.ok) {
      EXPECT_EQ(bits, c.bits) << c.value;
    } else {
      EXPECT_EQ(bits, 12345u) << c.value << " left the output alone";
      // rfind from position 0 matches only at the start, so the message has to open with the
      // argument's name.
      EXPECT_EQ(std::string(why.text).rfind("closing.payment: ", 0), 0u) << why.text;
      EXPECT_NE(std::string(why.text).find(c.reason), std::string::npos) << why.text;
    }
  }
}

TEST(HandleAmounts, NumberFieldsAreOneByte) {
  Message why;
  std::uint32_t out = 0;
  EXPECT_TRUE(ToNumberField(255, "line", &out, &why));
  EXPECT_EQ(out, 255u);
  // 256 is the first value that needs a ninth bit; cut to a byte it would become 0.
  EXPECT_FALSE(ToNumberField(256, "line", &out, &why));
  EXPECT_STREQ(why.text, "line: 256 is out of range 0 to 255");
}

// A quantity is parsed into whole thousandths, so "1,250" gives 1250 and a fourth decimal is
// refused. Point and comma both separate, digits are needed on both sides of them, and zero is
// refused however it is written.
TEST(HandleGross, QuantitiesAsThePrinterReadsThem) {
  struct Case {
    const char* text;
    bool ok;
    // Compared only when ok is true; the 0 in the refused rows is a filler.
    long long thousandths;
  } cases[] = {{"2", true, 2000},
               {"0.5", true, 500},
               {"1,250", true, 1250},
               {"0.001", true, 1},
               {"999999999", true, 999999999000LL},
               {"1000000000", false, 0},
               {"0", false, 0},
               {"0.000", false, 0},
               {"1.2345", false, 0},
               {"1.", false, 0},
               {".5", false, 0},
               {"-1", false, 0},
               {"1 kg", false, 0},
               {"", false, 0},
               {"1.5.", false, 0}};
  for (const Case& c : cases) {
    long long t = -1;
    EXPECT_EQ(zdf::handle::ParseQuantity(c.text, &t), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(t, c.thousandths) << c.text;
    }
  }
}

// The gross is thousandths x price / 1000, rounded to a whole grosz: 2500 x 229 is 572500, or
// 572.5, which becomes 573, and 1500 x -3 gives -4.5, which becomes -5.
TEST(HandleGross, HalfAGroszRoundsAwayFromZero) {
  struct Case {
    long long thousandths;
    zdf_amount price;
    zdf_amount gross;
  } cases[] = {
      {3000, 115, 345},  // 3 x 1.15
      {500, 1, 1},       // 0.5 x 0.01 = 0.005: half away from zero
      {499, 1, 0},       // 0.499 x 0.01
      {333, 100, 33},    // 0.333 x 1.00 = 0.333
      {1500, 3, 5},      // 1.5 x 0.03 = 0.045
      {1500, -3, -5},    // negative: still away from zero
      {2500, 229, 573},  // 2.5 x 2.29 = 5.725
  };
  for (const Case& c : cases) {
    zdf_amount g = 0;
    // ASSERT stops the test here, as g would hold no result to compare after a failed call.
    ASSERT_TRUE(zdf::handle::GrossOf(c.thousandths, c.price, &g));
    EXPECT_EQ(g, c.gross) << c.thousandths << " x " << c.price;
  }
  zdf_amount g = 0;
  // Even after the division by 1000 this product is far beyond 64 bits, so the call has to return
  // false instead of a wrapped amount.
  EXPECT_FALSE(zdf::handle::GrossOf(999999999000LL, 9223372036854775807LL, &g));
}

}  // namespace
