// Splits the byte stream from the till into single control bytes and frames
// (ESC 'P' ... ESC '\'), the way the printer's receiver does.
#ifndef DFSIM_FRAME_READER_H
#define DFSIM_FRAME_READER_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace dfsim {

constexpr std::uint8_t kEnq = 0x05;
constexpr std::uint8_t kBel = 0x07;
constexpr std::uint8_t kDle = 0x10;
constexpr std::uint8_t kCan = 0x18;
constexpr std::uint8_t kEsc = 0x1B;

// The longest frame the receiver holds; the longest command the library can
// build is about a thousand bytes.
constexpr std::size_t kMaxFrameBody = 2048;

struct ReaderEvent {
  enum Kind { kNothing, kControl, kFrame, kOverflow };
  Kind kind = kNothing;
  std::uint8_t control = 0;  // kControl: the byte
  std::string body;          // kFrame: everything between ESC 'P' and ESC '\'
};

class FrameReader {
 public:
  // Takes one byte; says what, if anything, it completed.
  ReaderEvent Feed(std::uint8_t byte);

 private:
  enum class State { kIdle, kEscape, kBody, kBodyEscape, kDiscarding, kDiscardingEscape };
  State state_ = State::kIdle;
  std::string body_;
};

}  // namespace dfsim

#endif
