#include "protocol/amount.h"

#include <cmath>
#include <cstdio>

namespace zdf {

char* FormatAmount(std::uint32_t amount, AmountSign sign, char* out) {
  double value = sign == AmountSign::kSigned ? static_cast<double>(static_cast<std::int32_t>(amount))
                                             : static_cast<double>(amount);
  // The product is rounded to double precision; over the whole 32-bit range
  // its fraction is 0 exactly for multiples of 100, and rounding it to two
  // decimals gives the exact hundredths.
  double product = value * 0.01;
  double whole;
  double fraction = std::modf(product, &whole);
  std::snprintf(out, kAmountText, fraction == 0.0 ? "%.0f" : "%.2f", product);
  return out;
}

char* FormatFixed2(std::uint32_t value, char* out) {
  std::snprintf(out, kFixed2Text, "%lu.%02lu", static_cast<unsigned long>(value / 100u),
                static_cast<unsigned long>(value % 100u));
  return out;
}

}  // namespace zdf
