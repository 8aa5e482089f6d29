// The bytes of the printer's framing, and the fixed frames that some queries
// write as they stand, without a check sum.
#ifndef ZORBIKDF_PROTOCOL_FRAME_H
#define ZORBIKDF_PROTOCOL_FRAME_H

#include <cstddef>
#include <cstdint>

namespace zdf {

constexpr char kEsc = 0x1B;

constexpr char kClockQuery[] = "\x1BP#c\x1B\\";
constexpr char kStatusQuery[] = "\x1BP0#s\x1B\\";
constexpr char kErrorNumberQuery[] = "\x1BP0#n\x1B\\";
constexpr char kIdentityQuery[] = "\x1BP#v\x1B\\";

// The read limit of the fiscal-status reply; a buffer for it holds limit + 2.
constexpr std::int32_t kStatusReplyLimit = 256;
// The numbers and texts of the parsed replies start after their first five bytes.
constexpr std::int32_t kReplyFieldsAt = 5;

// Length of a fixed frame literal, without its terminating zero.
template <std::size_t N>
constexpr std::uint32_t FixedLength(const char (&)[N]) {
  return static_cast<std::uint32_t>(N - 1);
}

// 0xFF XOR every payload byte, taken as unsigned.
std::uint8_t CheckSum(const char* payload, std::size_t length);

// The short rendering of a check sum: lower-case hex without a leading zero.
// out holds at least 3 bytes; returns the number of digits written.
std::size_t ShortCheckSum(std::uint8_t sum, char* out);

}  // namespace zdf

#endif
