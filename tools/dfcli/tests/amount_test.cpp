// Amounts and percentages as typed, into grosze and back.
#include <gtest/gtest.h>

#include "amount.h"
#include "input_error.h"

namespace dfcli {
namespace {

TEST(Amount, ReadsZlotyWithAtMostTwoDecimals) {
  struct Case {
    const char* text;
    zdf_amount grosze;
  } cases[] = {{"3.50", 350}, {"7", 700}, {"7.5", 750}, {"0.05", 5}, {"0", 0}, {"007.10", 710},
               {"21474836.47", kMaxAmount}};
  for (const Case& c : cases) EXPECT_EQ(ParseAmount(c.text, "price"), c.grosze) << c.text;
}

TEST(Amount, RefusesWhatIsNotAWholeNumberOfGrosze) {
  for (const char* text : {"1.234", "-1.00", "+1", "1,50", ".5", "5.", "", " 1", "1 ", "1e3", "abc", "21474836.48",
                           "99999999999999999999"}) {
    try {
      ParseAmount(text, "items[0].price");
      ADD_FAILURE() << "accepted \"" << text << "\"";
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find("items[0].price: \"" + std::string(text) + "\""), std::string::npos)
          << e.what();
    }
  }
}

TEST(Amount, FormatsWithTwoDecimals) {
  EXPECT_EQ(FormatAmount(350), "3.50");
  EXPECT_EQ(FormatAmount(5), "0.05");
  EXPECT_EQ(FormatAmount(0), "0.00");
  EXPECT_EQ(FormatAmount(-100), "-1.00");
  EXPECT_EQ(FormatAmount(-5), "-0.05");
}

TEST(Amount, PercentagesUpToAHundred) {
  EXPECT_EQ(ParsePercent("23", "rate A"), 2300u);
  EXPECT_EQ(ParsePercent("8.5", "rate B"), 850u);
  EXPECT_EQ(ParsePercent("100", "rate C"), 10000u);
  EXPECT_THROW(ParsePercent("100.01", "rate C"), InputError);
  EXPECT_THROW(ParsePercent("-1", "rate D"), InputError);
  EXPECT_EQ(FormatPercent(2300), "23.00%");
}

}  // namespace
}  // namespace dfcli
