#include "protocol/payload.h"

#include <cstring>

namespace zdf {

Payload::Payload(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {
  if (capacity_ > 0) buffer_[0] = '\0';
}

Payload& Payload::Append(const char* bytes, std::size_t count) {
  if (overflowed_ || capacity_ == 0 || count > capacity_ - 1 - length_) {
    overflowed_ = true;
    return *this;
  }
  std::memcpy(buffer_ + length_, bytes, count);
  length_ += count;
  buffer_[length_] = '\0';
  return *this;
}

Payload& Payload::Text(const char* text) { return Append(text, std::strlen(text)); }

Payload& Payload::Text(const char* text, std::size_t maxLength) {
  // Reads no further than the cut: the caller's text may be longer than any
  // buffer of ours and need not be terminated within it.
  std::size_t n = 0;
  while (n < maxLength && text[n] != '\0') ++n;
  return Append(text, n);
}

Payload& Payload::Number(std::uint32_t argument) { return Decimal(static_cast<long>(argument & 0xFFu)); }

Payload& Payload::Decimal(long value) {
  // Written from the end; the magnitude in unsigned arithmetic, so that the
  // most negative value has one too.
  char digits[24];
  char* p = digits + sizeof digits;
  unsigned long magnitude = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    *--p = static_cast<char>('0' + magnitude % 10u);
    magnitude /= 10u;
  } while (magnitude != 0);
  if (value < 0) *--p = '-';
  return Append(p, static_cast<std::size_t>(digits + sizeof digits - p));
}

Payload& Payload::Char(char c) { return Append(&c, 1); }

Payload& Payload::Amount(std::uint32_t amount, AmountSign sign, std::size_t maxLength) {
  char text[kAmountText];
  FormatAmount(amount, sign, text);
  return Text(text, maxLength);
}

}  // namespace zdf
