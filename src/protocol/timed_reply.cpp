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
  const std::uint32_t readTimeoutMs = link.ReadTimeoutMs();
  std::int32_t n = 0;
  for (;;) {
    std::uint32_t waitMs = readTimeoutMs;
    if (bounded) {
      const Clock::time_point now = Clock::now();
      if (now >= deadline) {
        buffer[n] = 0;
        *count = n;
        return TimedRead::kDeadline;
      }
      // Rounded up, so that a wait never ends before the deadline it serves.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
      if (static_cast<std::uint64_t>(left) < waitMs) waitMs = static_cast<std::uint32_t>(left);
    }
    // At most what this reply can still hold: limit + 1 bytes in all.
    if (!link.ReadByteWithin(&buffer[n], static_cast<std::size_t>(limit + 1 - n), waitMs)) {
      // A wait the deadline cut short ends the reply at the deadline.
      if (waitMs < readTimeoutMs && link.Fault().kind == LinkFaultKind::kReadTimeout) {
        buffer[n] = 0;
        *count = n;
        return TimedRead::kDeadline;
      }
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
