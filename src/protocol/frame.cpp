// Building and writing frames.  Each frame is written with one WriteBlock.
#include "protocol/frame.h"

#include <cstring>

#include "link/link.h"

namespace zdf {
namespace {
constexpr char kUpperHex[] = "0123456789ABCDEF";
constexpr char kLowerHex[] = "0123456789abcdef";
// ESC 'P' before the payload.
constexpr std::size_t kFrameHead = 2;
}  // namespace

std::uint8_t CheckSum(const char* payload, std::size_t length) {
  std::uint8_t sum = 0xFF;
  for (std::size_t i = 0; i < length; ++i) sum ^= static_cast<std::uint8_t>(payload[i]);
  return sum;
}

std::size_t ShortCheckSum(std::uint8_t sum, char* out) {
  std::size_t n = 0;
  if (sum >= 0x10) out[n++] = kLowerHex[sum >> 4];
  out[n++] = kLowerHex[sum & 0x0F];
  out[n] = '\0';
  return n;
}

void BuildFrame(const char* payload, char* frame, std::uint32_t* length) {
  std::size_t n = std::strlen(payload);
  std::uint8_t sum = CheckSum(payload, n);
  frame[0] = kEsc;
  frame[1] = 'P';
  std::memcpy(frame + kFrameHead, payload, n);
  frame[2 + n] = kUpperHex[sum >> 4];
  frame[3 + n] = kUpperHex[sum & 0x0F];
  frame[4 + n] = kEsc;
  frame[5 + n] = '\\';
  frame[6 + n] = '\0';
  *length = static_cast<std::uint32_t>(n + 6);
}

int SendCommand(Link& link, const char* payload) {
  // A payload that does not fit the frame area is refused whole rather than
  // cut: a shortened command could still be a valid, different one.
  if (::strnlen(payload, kMaxPayload + 1) > kMaxPayload) return 0;
  char frame[kFrameArea];
  std::uint32_t length = 0;
  BuildFrame(payload, frame, &length);
  return link.WriteBlock(frame, length);
}

Payload& BeginFrame(Payload& frame) { return frame.Char(kEsc).Char('P'); }

Payload& EndFrameWithShortSum(Payload& frame) {
  if (frame.Overflowed()) return frame;
  char digits[3];
  ShortCheckSum(CheckSum(frame.Text() + kFrameHead, frame.Length() - kFrameHead), digits);
  return EndFrameWithoutSum(frame.Text(digits));
}

Payload& EndFrameWithoutSum(Payload& frame) { return frame.Char(kEsc).Char('\\'); }

int WriteFrame(Link& link, const Payload& frame) {
  if (frame.Overflowed()) return 0;
  return link.WriteBlock(frame.Text(), static_cast<std::uint32_t>(frame.Length()));
}

}  // namespace zdf
