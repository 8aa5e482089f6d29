// The frame a payload must travel in, worked out independently of the
// library: ESC 'P', the payload, 0xFF XOR its bytes as two upper-case hex
// digits, ESC '\'.
#ifndef ZORBIKDF_TESTS_COMMAND_FRAME_H
#define ZORBIKDF_TESTS_COMMAND_FRAME_H

#include <cstdio>
#include <string>

namespace zdf_test {

inline std::string CommandFrame(const std::string& payload) {
  unsigned sum = 0xFF;
  for (unsigned char c : payload) sum ^= c;
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", sum);
  return "\x1BP" + payload + digits + "\x1B\\";
}

}  // namespace zdf_test

#endif
