// Which frames carry a check sum, in which rendering, and whether it is right.
#ifndef DFSIM_FRAME_CHECK_H
#define DFSIM_FRAME_CHECK_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace dfsim {

enum class SumKind {
  kNone,      // the fixed queries and the display frames other than type 6
  kStandard,  // two upper-case hex digits
  kShort,     // lower-case hex without a leading zero ("$x", "#f")
};

// 0xFF XOR every byte.  dfsim keeps its own copy rather than the library's so
// that a fault in one cannot hide behind the same fault in the other.
std::uint8_t XorSum(const std::string& bytes);

// The standard rendering: two upper-case hex digits.
std::string StandardSum(std::uint8_t sum);

struct CheckedFrame {
  bool sumOk = false;
  SumKind kind = SumKind::kNone;
  std::string payload;  // the frame body without its check sum
};

// Splits a frame body into payload and check sum by the command it holds, and
// checks the sum.
CheckedFrame CheckFrame(const std::string& body);

}  // namespace dfsim

#endif
