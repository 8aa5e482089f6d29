// Reading back what the library wrote, independently of its own framing
// code: a frame is ESC 'P', the payload, the check sum in the rendering its
// command uses, and ESC '\'.  The check sum is 0xFF XOR every payload byte.
#ifndef ZORBIKDF_FUZZ_FRAME_CHECK_H
#define ZORBIKDF_FUZZ_FRAME_CHECK_H

#include <cstdio>
#include <string>

namespace zdf_fuzz {

enum class SumForm {
  kStandard,  // two upper-case hex digits
  kShort,     // lower-case hex without a leading zero
  kNone,      // no check sum (fixed queries, most display frames)
};

inline unsigned char XorSum(const std::string& payload) {
  unsigned char sum = 0xFF;
  for (unsigned char c : payload) sum ^= c;
  return sum;
}

inline std::string SumText(unsigned char sum, SumForm form) {
  char digits[3] = {0, 0, 0};
  if (form == SumForm::kStandard) std::snprintf(digits, sizeof digits, "%02X", sum);
  if (form == SumForm::kShort) std::snprintf(digits, sizeof digits, "%x", sum);
  return digits;
}

// Printable bytes for a report: ESC as \e, other control and high bytes in hex.
inline std::string Shown(const std::string& bytes, std::size_t limit = 160) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    char cell[6];
    if (c == 0x1B) {
      out += "\\e";
    } else if (c < 0x20 || c >= 0x7F) {
      std::snprintf(cell, sizeof cell, "\\x%02X", c);
      out += cell;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (bytes.size() > limit) out += "...";
  return out;
}

// Splits block into its payload; returns what is wrong with it, or an empty
// text when it is a whole frame whose check sum matches its payload.
inline std::string FrameFault(const std::string& block, SumForm form, std::string* payload) {
  if (block.size() < 4) return "shorter than ESC 'P' ESC '\\'";
  if (block[0] != '\x1B' || block[1] != 'P') return "does not begin with ESC 'P'";
  if (block[block.size() - 2] != '\x1B' || block[block.size() - 1] != '\\') return "does not end with ESC '\\'";
  std::string inner = block.substr(2, block.size() - 4);
  if (form == SumForm::kNone) {
    *payload = inner;
    return std::string();
  }
  // The sum is the last one or two characters; exactly one split must match.
  for (std::size_t digits = 1; digits <= 2 && digits <= inner.size(); ++digits) {
    std::string body = inner.substr(0, inner.size() - digits);
    if (inner.substr(inner.size() - digits) == SumText(XorSum(body), form)) {
      *payload = body;
      return std::string();
    }
  }
  return "no check sum that matches its payload";
}

}  // namespace zdf_fuzz

#endif
