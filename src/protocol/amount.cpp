#include "protocol/amount.h"

namespace zdf {
namespace {

// The decimal digits of value, most significant first, then a terminating
// zero; returns the position of that zero.
char* WriteDigits(std::uint32_t value, char* out) {
  char reversed[10];
  std::size_t n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + value % 10u);
    value /= 10u;
  } while (value != 0);
  while (n > 0) *out++ = reversed[--n];
  *out = '\0';
  return out;
}

// The whole part, then '.' and both decimals of the hundredths.
void WriteHundredths(std::uint32_t value, char* out) {
  out = WriteDigits(value / 100u, out);
  const std::uint32_t cents = value % 100u;
  out[0] = '.';
  out[1] = static_cast<char>('0' + cents / 10u);
  out[2] = static_cast<char>('0' + cents % 10u);
  out[3] = '\0';
}

}  // namespace

char* FormatAmount(std::uint32_t amount, AmountSign sign, char* out) {
  char* p = out;
  std::uint32_t magnitude = amount;
  // Unsigned negation keeps the most negative amount exact: its magnitude,
  // 2147483648, fits 32 unsigned bits.
  if (sign == AmountSign::kSigned && (amount & 0x80000000u) != 0) {
    *p++ = '-';
    magnitude = 0u - amount;
  }
  if (magnitude % 100u == 0) {
    WriteDigits(magnitude / 100u, p);
  } else {
    WriteHundredths(magnitude, p);
  }
  return out;
}

char* FormatFixed2(std::uint32_t value, char* out) {
  WriteHundredths(value, out);
  return out;
}

}  // namespace zdf
