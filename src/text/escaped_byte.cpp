/*
 * Turns one byte into visible text: a short name if the style has one, else the character itself
 * if printable, else hex.
 */
#include "text/escaped_byte.h"

namespace zdf {
namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";
constexpr char kLowerHex[] = "0123456789abcdef";

std::size_t Named(char name, char* cell) {
  cell[0] = '\\';
  cell[1] = name;
  return 2;
}

// The name of byte in style, or 0 when it has none.
char NameOf(std::uint8_t byte, EscapeStyle style) {
  if (byte == '\\') return '\\';
  if (byte == '\r') return 'r';
  // Messages stop here, so a quote stays bare and a newline becomes \x0A.
  if (style == EscapeStyle::kMessage) return byte == 0x1B ? 'e' : 0;
  switch (byte) {
    case '"':
      return '"';
    case '\n':
      return 'n';
    case '\t':
      return 't';
    default:
      return 0;
  }
}

}  // namespace

std::size_t EscapeByte(std::uint8_t byte, EscapeStyle style, char* cell) {
  // Names go first because backslash and quote are printable and would otherwise be written
  // unescaped.
  if (char name = NameOf(byte, style)) return Named(name, cell);
  if (byte >= 0x20 && byte <= 0x7E) {
    cell[0] = static_cast<char>(byte);
    return 1;
  }
  const char* hex = style == EscapeStyle::kMessage ? kUpperHex : kLowerHex;
  cell[0] = '\\';
  cell[1] = 'x';
  // High half first: 0x1B gives \x1b in the trace file.
  cell[2] = hex[byte >> 4];
  cell[3] = hex[byte & 0x0F];
  return 4;
}

}  // namespace zdf
