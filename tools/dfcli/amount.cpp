#include "amount.h"

#include "input_error.h"

namespace dfcli {
namespace {

constexpr zdf_amount kWholePercent = 10000;  // hundredths

}  // namespace

zdf_amount ParseAmount(const std::string& text, const std::string& field) {
  std::optional<zdf_amount> value = zdf::receipt_json::ParseZloty(text);
  if (!value) throw InputError(field + ": \"" + text + "\" is not " + zdf::receipt_json::ZlotyRule());
  return *value;
}

unsigned ParsePercent(const std::string& text, const std::string& field) {
  // A percentage is written as an amount is: digits, at most two decimals.
  std::optional<zdf_amount> value = zdf::receipt_json::ParseZloty(text);
  if (!value || *value > kWholePercent) {
    throw InputError(field + ": \"" + text + "\" is not a percentage 0 to 100 with at most two decimals");
  }
  return static_cast<unsigned>(*value);
}

std::string FormatPercent(zdf_amount hundredths) { return FormatZloty(hundredths) + "%"; }

}  // namespace dfcli
