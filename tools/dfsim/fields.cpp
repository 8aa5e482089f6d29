/*
 * Parses a command payload into integers and strings. SplitCommand finds the code and reads the
 * numbers before it; FieldReader then cuts up the rest, and ParseAmount or ParseQuantity converts
 * a field to a scaled integer, without floating point. Malformed input is reported by returning
 * false.
 */
#include "fields.h"

namespace dfsim {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits, at most 15 of them so that no value can overflow.
bool ParseDigits(const std::string& text, std::size_t from, std::size_t to, long long* value) {
  if (from >= to || to - from > 15) return false;
  long long v = 0;
  for (std::size_t i = from; i < to; ++i) {
    if (!IsDigit(text[i])) return false;
    v = v * 10 + (text[i] - '0');
  }
  *value = v;
  return true;
}

}  // namespace

bool SplitCommand(const std::string& payload, Command* out) {
  std::size_t i = 0;
  while (i < payload.size() && payload[i] != '$' && payload[i] != '#') ++i;
  // Refuses a payload with no '$' or '#' as well as one that ends right after it.
  if (i + 1 >= payload.size()) return false;
  std::size_t start = 0;
  while (start < i) {
    std::size_t end = payload.find(';', start);
    // A ';' beyond the code belongs to the fields, so the last number ends at i.
    if (end == std::string::npos || end > i) end = i;
    bool negative = payload[start] == '-';
    long long value = 0;
    if (!ParseDigits(payload, start + (negative ? 1 : 0), end, &value)) return false;
    // Appends, so out should come in empty; numbers read before a failure stay in it.
    out->numbers.push_back(negative ? -value : value);
    start = end + 1;
    if (end < i && start == i) return false;  // a prefix may not end in ';'
  }
  char letter = payload[i + 1];
  if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z'))) return false;
  out->code = payload.substr(i, 2);
  out->rest = payload.substr(i + 2);
  return true;
}

bool ParseAmount(const std::string& text, long long* hundredths) {
  std::size_t i = 0;
  bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  std::size_t point = text.find('.', i);
  std::size_t wholeEnd = point == std::string::npos ? text.size() : point;
  long long whole = 0;
  if (!ParseDigits(text, i, wholeEnd, &whole) || wholeEnd - i > 11) return false;
  long long cents = 0;
  if (point != std::string::npos) {
    std::size_t decimals = text.size() - point - 1;
    long long fraction = 0;
    if (decimals < 1 || decimals > 2 || !ParseDigits(text, point + 1, text.size(), &fraction)) return false;
    // A single decimal means tenths: "12.5" gives 1200 + 50 = 1250.
    cents = decimals == 1 ? fraction * 10 : fraction;
  }
  // The sign is applied last, so "-0.05" gives -5 although its whole part is 0.
  long long value = whole * 100 + cents;
  *hundredths = negative ? -value : value;
  return true;
}

bool ParseQuantity(const std::string& text, long long* thousandths) {
  std::size_t point = text.find_first_of(".,");
  std::size_t wholeEnd = point == std::string::npos ? text.size() : point;
  long long whole = 0;
  if (!ParseDigits(text, 0, wholeEnd, &whole) || wholeEnd > 9) return false;
  long long fraction = 0;
  std::size_t decimals = 0;
  if (point != std::string::npos) {
    decimals = text.size() - point - 1;
    if (decimals < 1 || decimals > 3 || !ParseDigits(text, point + 1, text.size(), &fraction)) return false;
  }
  // Scales to three decimals: "1,25" has fraction 25, which becomes 250, and the result is 1250.
  for (std::size_t d = decimals; d < 3; ++d) fraction *= 10;
  long long value = whole * 1000 + fraction;
  if (value <= 0) return false;
  *thousandths = value;
  return true;
}

// On failure neither out nor at_ changes. On success at_ lands just past the separator, so AtEnd
// holds once the last byte of the text was a separator.
bool FieldReader::Until(char separator, std::string* out) {
  std::size_t end = text_.find(separator, at_);
  if (end == std::string::npos) return false;
  *out = text_.substr(at_, end - at_);
  at_ = end + 1;
  return true;
}

}  // namespace dfsim
