/*
 * Turns decimal text into numbers in three ways over one scan, which keeps sign, magnitude and end
 * position apart. ScanWhole limits the magnitude to what the sign allows and notes whether it had
 * to. ParseReplyNumber then wraps to 16 bits and advances a cursor, ReadWhole hands out the
 * limited value, and ReadAmount goes on from the scan's end into the decimals.
 */
#include "protocol/reply_numbers.h"

#include "text/digits.h"

namespace zdf {
namespace {

struct Whole {
  const char* end;
  bool negative;
  bool anyDigits;
  // Saturated at the 32-bit limit of the number's sign.
  std::uint64_t magnitude;
  bool fits;
};

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

Whole ScanWhole(const char* text) {
  const char* p = text;
  while (IsBlank(*p)) ++p;
  bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  const std::uint64_t cap = negative ? 2147483648u : 2147483647u;
  DigitRun run = ScanDigits(p, 10, cap);
  return Whole{run.end, negative, run.end != p, run.exceeded ? cap : run.value, !run.exceeded};
}

// Negated in 64 bits, since 2147483648 has no positive 32-bit form.
std::int32_t Signed(const Whole& w, std::uint64_t magnitude) {
  return static_cast<std::int32_t>(w.negative ? -static_cast<std::int64_t>(magnitude)
                                              : static_cast<std::int64_t>(magnitude));
}

}  // namespace

std::uint16_t ParseReplyNumber(std::uint16_t* cursor, const char* text) {
  const char* start = text + *cursor;
  Whole w = ScanWhole(start);
  std::uint32_t value = static_cast<std::uint32_t>(w.magnitude);
  if (w.negative) value = 0u - value;
  std::uint16_t v = static_cast<std::uint16_t>(value);
  // The cursor stays where it was on this return.
  if (v == 0 && !(*start >= '0' && *start <= '9')) return 0xFFFF;
  // Without digits nothing was converted.
  const char* p = w.anyDigits ? w.end : start;
  // In "007;12" the first call gives 7 and moves the cursor to 4; the second gives 12 and leaves
  // it at 6, on the terminator.
  if (*p != '\0') ++p;
  *cursor = static_cast<std::uint16_t>(*cursor + (p - start));
  return v;
}

bool ReadWhole(const char* text, std::int32_t* value) {
  Whole w = ScanWhole(text);
  *value = Signed(w, w.magnitude);
  return w.fits;
}

bool ReadAmount(const char* text, std::int32_t* hundredths) {
  // Decimal arithmetic on the digits themselves: a binary product would turn
  // "0.29" into 28.
  Whole w = ScanWhole(text);
  if (!w.fits) return false;
  const char* p = w.end;
  int decimals[3] = {0, 0, 0};
  if (*p == '.') {
    ++p;
    for (int i = 0; *p >= '0' && *p <= '9'; ++p, ++i) {
      if (i < 3) decimals[i] = *p - '0';
    }
  }
  std::uint64_t magnitude = w.magnitude * 100 + static_cast<std::uint64_t>(decimals[0] * 10 + decimals[1]);
  // "1.005" gives 100, and its third decimal makes that 101.
  if (decimals[2] >= 5) ++magnitude;
  const std::uint64_t cap = w.negative ? 2147483648u : 2147483647u;
  if (magnitude > cap) return false;
  *hundredths = Signed(w, magnitude);
  return true;
}

}  // namespace zdf
