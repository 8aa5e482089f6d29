#include "protocol/timed_reply.h"

#include <chrono>

#include "link/link.h"
#include "protocol/frame.h"

namespace zdf {

TimedRead ReadFrameWithin(Link& link, std::uint8_t* buffer, std::int32_t limit, std::uint32_t deadlineMs,
                          std::int32_t* count) {
  using Clock = std::chrono::steady_clock;
  const bool bounded = deadlineMs != kNoDeadline;
  const Clock::time_point deadline = bounded ? Clock::now() + std::chrono::milliseconds(deadlineMs) : Clock::time_point{};
  std::int32_t n = 0;
  for (;;) {
    if (bounded && n > 0 && Clock::now() >= deadline) {
      buffer[n] = 0;
      *count = n;
      return TimedRead::kDeadline;
    }
    // At most what this reply can still hold: limit + 1 bytes in all.
    if (!link.ReadByte(&buffer[n], static_cast<std::size_t>(limit + 1 - n))) {
      *count = n;
      return TimedRead::kLinkFailed;
    }
    bool complete = n == limit || (n >= 1 && buffer[n] == '\\' && buffer[n - 1] == static_cast<std::uint8_t>(kEsc));
    ++n;
    if (complete) break;
  }
  buffer[n] = 0;
  *count = n;
  return TimedRead::kComplete;
}

}  // namespace zdf
