/*
 * Reads the receipt count and amounts out of a printer's raw status reply and puts them in a
 * journal entry's JSON. CountersOfRawStatus strips the fixed start and end, splits the rest at
 * slashes and works out the number of rates from the number of parts; a part it checks that does
 * not fit makes the whole result null. AddCounters leaves such a status out without an error.
 */
#include "entry_counters.h"

#include <vector>

namespace zdfd {
namespace {

// The reply is ESC P 0#X f1;...;f9/rate.../counter/total.../sum/cash/unique CR ESC \.
const char kStart[] = "\x1bP0#X";
const char kEnd[] = "\r\x1b\\";
// Its parts apart from the rates and the totals: the fields, the counter,
// the sum, the cash and the unique number.
constexpr std::size_t kFixedParts = 5;
constexpr std::size_t kMostRates = 7;

// Empty parts are kept, since the fields are found by position and a dropped one would shift those
// after it.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

// An amount as the printer writes it: digits, a dot, two digits.
bool IsAmount(const std::string& text) {
  std::size_t dot = text.find('.');
  return dot != std::string::npos && dot > 0 && text.size() == dot + 3 &&
         text.find_first_not_of("0123456789.") == std::string::npos && text.find('.', dot + 1) == std::string::npos;
}

// Nine digits at most, so std::stol fits even a 32-bit long: 999999999 is below 2147483647.
bool IsCount(const std::string& text) {
  return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

nlohmann::json CountersOfRawStatus(const std::string& raw) {
  const std::size_t start = sizeof kStart - 1, end = sizeof kEnd - 1;
  if (raw.size() < start + end || raw.compare(0, start, kStart) != 0 ||
      raw.compare(raw.size() - end, end, kEnd) != 0)
    return nullptr;
  std::vector<std::string> parts = Split(raw.substr(start, raw.size() - start - end), '/');
  // Each rate brings two parts, itself and its total, and at least one rate is required. Two rates
  // make 9 parts: the counter is at 3, the totals at 4 and 5, the sum at 6 and the cash at 7. The
  // first test also keeps the subtraction from wrapping below zero.
  if (parts.size() < kFixedParts + 2 || (parts.size() - kFixedParts) % 2 != 0) return nullptr;
  std::size_t rates = (parts.size() - kFixedParts) / 2;
  if (rates > kMostRates) return nullptr;
  const std::string& counter = parts[1 + rates];
  if (!IsCount(counter)) return nullptr;
  nlohmann::json totals = nlohmann::json::array();
  for (std::size_t i = 0; i < rates; ++i) {
    const std::string& total = parts[2 + rates + i];
    if (!IsAmount(total)) return nullptr;
    // Rates are lettered by position, from A to G at most, given kMostRates.
    totals.push_back({{"rate", std::string(1, static_cast<char>('A' + i))}, {"total", total}});
  }
  const std::string& sum = parts[2 + 2 * rates];
  const std::string& cash = parts[3 + 2 * rates];
  if (!IsAmount(sum) || !IsAmount(cash)) return nullptr;
  return {{"receipts", std::stol(counter)}, {"totals", totals}, {"sum", sum}, {"cash", cash}};
}

void AddCounters(const zdf_journal_entry& entry, nlohmann::json* out) {
  const std::pair<const char*, const char*> kept[] = {{"counters_before", entry.status_before},
                                                      {"counters_looked", entry.status_looked}};
  for (const auto& [name, raw] : kept) {
    if (raw == nullptr || raw[0] == '\0') continue;
    nlohmann::json counters = CountersOfRawStatus(raw);
    if (!counters.is_null()) (*out)[name] = counters;
  }
}

}  // namespace zdfd
