#include "amount.h"

#include <cctype>

#include "input_error.h"

namespace dfcli {
namespace {

// Whole hundredths of "digits[.d[d]]", or -1 when text is not of that form
// or exceeds limit.
long long Hundredths(const std::string& text, long long limit) {
  std::size_t dot = text.find('.');
  std::string whole = text.substr(0, dot);
  std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
  if (whole.empty() || (dot != std::string::npos && (fraction.empty() || fraction.size() > 2))) return -1;
  for (char c : whole + fraction) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
  }
  long long value = 0;
  for (char c : whole) {
    value = value * 10 + (c - '0');
    if (value > limit) return -1;
  }
  fraction.resize(2, '0');
  value = value * 100 + (fraction[0] - '0') * 10 + (fraction[1] - '0');
  return value > limit ? -1 : value;
}

std::string TwoDecimals(zdf_amount value) {
  bool negative = value < 0;
  unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value) : value;
  std::string cents = std::to_string(magnitude % 100);
  if (cents.size() < 2) cents.insert(0, "0");
  return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
}

}  // namespace

zdf_amount ParseAmount(const std::string& text, const std::string& field) {
  long long value = Hundredths(text, kMaxAmount);
  if (value < 0) {
    throw InputError(field + ": \"" + text + "\" is not an amount in złoty with at most two decimals, 0 to " +
                     FormatAmount(kMaxAmount) + " (such as \"3.50\")");
  }
  return value;
}

std::string FormatAmount(zdf_amount grosze) { return TwoDecimals(grosze); }

unsigned ParsePercent(const std::string& text, const std::string& field) {
  long long value = Hundredths(text, 10000);
  if (value < 0) {
    throw InputError(field + ": \"" + text + "\" is not a percentage 0 to 100 with at most two decimals");
  }
  return static_cast<unsigned>(value);
}

std::string FormatPercent(zdf_amount hundredths) { return TwoDecimals(hundredths) + "%"; }

}  // namespace dfcli
