// The frame a payload must travel in, worked out independently of the
// library, and a readable form of frames for failure messages.
#ifndef ZORBIKDF_TESTS_COMMAND_FRAME_H
#define ZORBIKDF_TESTS_COMMAND_FRAME_H

#include <cstdio>
#include <string>

namespace zdf_test {

inline unsigned CheckSumOf(const std::string& payload) {
  unsigned sum = 0xFF;
  for (unsigned char c : payload) sum ^= c;
  return sum;
}

// ESC 'P', payload, 0xFF XOR its bytes as two upper-case hex digits, ESC '\'.
inline std::string Framed(const std::string& payload) {
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", CheckSumOf(payload));
  return "\x1BP" + payload + digits + "\x1B\\";
}

// As Framed, with the sum in lower case and without a leading zero.
inline std::string ShortFramed(const std::string& payload) {
  char digits[3];
  std::snprintf(digits, sizeof digits, "%x", CheckSumOf(payload));
  return "\x1BP" + payload + digits + "\x1B\\";
}

// Printable form of a frame: ESC as \e, CR as \r, other control and high
// bytes as \xNN.
inline std::string Shown(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 0x1B) {
      out += "\\e";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c >= 0x7F) {
      char cell[5];
      std::snprintf(cell, sizeof cell, "\\x%02X", c);
      out += cell;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace zdf_test

#endif
