// Composes a command payload field by field in a caller's fixed buffer.  It
// never writes past the buffer: an append that does not fit is dropped whole
// and marks the payload as overflowed, so a command can refuse it instead of
// sending a cut one.
#ifndef ZORBIKDF_PROTOCOL_PAYLOAD_H
#define ZORBIKDF_PROTOCOL_PAYLOAD_H

#include <cstddef>
#include <cstdint>

#include "protocol/amount.h"

namespace zdf {

class Payload {
 public:
  // capacity counts the terminating zero.
  Payload(char* buffer, std::size_t capacity);

  // The text as it stands, or at most its first maxLength bytes.
  Payload& Text(const char* text);
  Payload& Text(const char* text, std::size_t maxLength);
  // A number field: the low byte of the argument as unsigned decimal text.
  Payload& Number(std::uint32_t argument);
  // A whole number in decimal, with its sign.
  Payload& Decimal(long value);
  Payload& Char(char c);
  // An amount as FormatAmount writes it, cut to maxLength characters.
  Payload& Amount(std::uint32_t amount, AmountSign sign, std::size_t maxLength);

  bool Overflowed() const { return overflowed_; }
  std::size_t Length() const { return length_; }
  const char* Text() const { return buffer_; }

 private:
  Payload& Append(const char* bytes, std::size_t count);

  char* buffer_;
  std::size_t capacity_;
  std::size_t length_ = 0;
  bool overflowed_ = false;
};

}  // namespace zdf

#endif
