/*
 * Converts between złoty text and whole grosze in integer arithmetic, so nothing is ever rounded.
 * FormatZloty also writes negative amounts, which ParseZloty refuses.
 */
#include "zdf_receipt_json.hpp"

namespace zdf {
namespace receipt_json {

std::optional<zdf_amount> ParseZloty(std::string_view text) {
  std::size_t dot = text.find('.');
  std::string_view whole = text.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  // Refuses ".50", "3." and "3.505".
  if (whole.empty() || (dot != std::string_view::npos && (fraction.empty() || fraction.size() > 2))) return {};
  zdf_amount value = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return {};
    value = value * 10 + (c - '0');
    // Checking at each digit stops a long number before it can overflow.
    if (value > kMaxAmount) return {};
  }
  // Missing decimals count as zeros: "3.5" goes 3, 35, 350.
  for (std::size_t i = 0; i < 2; ++i) {
    char c = i < fraction.size() ? fraction[i] : '0';
    if (c < '0' || c > '9') return {};
    value = value * 10 + (c - '0');
  }
  // The decimals can still pass the limit: 21474836.48 becomes 2147483648.
  if (value > kMaxAmount) return {};
  return value;
}

std::string FormatZloty(zdf_amount grosze) {
  bool negative = grosze < 0;
  // Negating as unsigned also works for the lowest value.
  unsigned long long magnitude =
      negative ? 0ULL - static_cast<unsigned long long>(grosze) : static_cast<unsigned long long>(grosze);
  std::string cents = std::to_string(magnitude % 100);
  if (cents.size() < 2) cents.insert(0, "0");
  return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
}

std::string ZlotyRule() {
  return "an amount in złoty with at most two decimals, 0 to " + FormatZloty(kMaxAmount) + " (such as \"3.50\")";
}

}  // namespace receipt_json
}  // namespace zdf
