// Amounts and percentages as typed on the command line: refused naming the
// option (the złoty rules themselves are the codec's, tested with it).
#include <gtest/gtest.h>

#include "amount.h"
#include "input_error.h"

namespace dfcli {
namespace {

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
