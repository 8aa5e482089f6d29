// Reading a reply and taking small numbers out of it.
#include <cstdint>

#include "core/printer.h"
#include "protocol/frame.h"

namespace zdf {

std::int32_t PrinterPort::ReadFrame(std::uint8_t* buffer, std::int32_t limit) {
  std::int32_t count = 0;
  for (;;) {
    if (!ReadByte(&buffer[count])) return -1;
    bool complete = count == limit ||
                    (count >= 1 && buffer[count] == '\\' && buffer[count - 1] == static_cast<std::uint8_t>(kEsc));
    ++count;
    if (complete) break;
  }
  buffer[count] = 0;
  return count;
}

// Reads the number at text[*cursor] as strtol would on a 32-bit system
// (blanks, a sign, digits; out-of-range values saturate), modulo 65536.  The
// cursor moves over what was consumed and one separator after it, so numbers
// of any width and with leading zeros parse in sequence.
std::uint16_t FiscalPrinter::ParseReplyNumber(std::uint16_t* cursor, const char* text) {
  const char* start = text + *cursor;
  const char* p = start;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  const char* digits = p;
  std::uint64_t magnitude = 0;
  const std::uint64_t cap = negative ? 2147483648u : 2147483647u;
  while (*p >= '0' && *p <= '9') {
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(*p - '0');
    if (magnitude > cap) magnitude = cap;
    ++p;
  }
  if (p == digits) p = start;  // no digits: nothing was converted
  std::uint32_t value = static_cast<std::uint32_t>(magnitude);
  if (negative) value = 0u - value;
  std::uint16_t v = static_cast<std::uint16_t>(value);
  if (v == 0 && !(*start >= '0' && *start <= '9')) return 0xFFFF;
  if (*p != '\0') ++p;
  *cursor = static_cast<std::uint16_t>(*cursor + (p - start));
  return v;
}

}  // namespace zdf
