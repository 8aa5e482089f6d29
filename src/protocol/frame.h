// The printer's framing: ESC 'P', the payload, a check sum, ESC '\'.  The
// standard frame carries the sum as two upper-case hex digits; two commands
// that outgrow it ("$x", "#f") compose their frames themselves with the sum in
// its short lower-case form, and the display frames and the fixed queries
// carry none.
#ifndef ZORBIKDF_PROTOCOL_FRAME_H
#define ZORBIKDF_PROTOCOL_FRAME_H

#include <cstddef>
#include <cstdint>

#include "protocol/payload.h"

namespace zdf {

class Link;

constexpr char kEsc = 0x1B;

constexpr char kClockQuery[] = "\x1BP#c\x1B\\";
constexpr char kStatusQuery[] = "\x1BP0#s\x1B\\";
constexpr char kErrorNumberQuery[] = "\x1BP0#n\x1B\\";
constexpr char kIdentityQuery[] = "\x1BP#v\x1B\\";

// Longest payload that SendCommand frames; longer ones are refused.
constexpr std::size_t kMaxPayload = 256;
// ESC 'P', payload, two check-sum digits, ESC '\', terminating zero.
constexpr std::size_t kFrameArea = kMaxPayload + 7;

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

// The standard frame of payload (at most kMaxPayload bytes) in frame, which
// holds kFrameArea bytes; *length receives its length.
void BuildFrame(const char* payload, char* frame, std::uint32_t* length);

// Frames payload and writes it with one WriteBlock.  A payload longer than
// kMaxPayload is refused whole: 0, nothing written.
int SendCommand(Link& link, const char* payload);

// A frame a command composes in its own buffer: BeginFrame first, then the
// payload's fields, then one of the two endings.  Once the frame overflowed,
// each step leaves it as it is.
Payload& BeginFrame(Payload& frame);
// The check sum over everything after ESC 'P' in its short form, and ESC '\'.
Payload& EndFrameWithShortSum(Payload& frame);
// ESC '\' alone: the frame carries no check sum.
Payload& EndFrameWithoutSum(Payload& frame);
// Writes a composed frame with one WriteBlock; 0, nothing written, when it
// overflowed its buffer.
int WriteFrame(Link& link, const Payload& frame);

}  // namespace zdf

#endif
