// Reading one reply within a deadline for the whole of it, so that a printer
// that sends a byte now and then, each within the read time-out, cannot hold
// a call for ever.
#ifndef ZORBIKDF_PROTOCOL_TIMED_REPLY_H
#define ZORBIKDF_PROTOCOL_TIMED_REPLY_H

#include <cstdint>

namespace zdf {

class Link;

enum class TimedRead { kComplete, kLinkFailed, kDeadline };

// A reply read without a deadline of its own: only each byte's read time-out
// bounds it: the legacy face's way, kept.
constexpr std::uint32_t kNoDeadline = 0xFFFFFFFFu;
// The longest deadline that is one.
constexpr std::uint32_t kLongestDeadlineMs = kNoDeadline - 1;

// Bytes into buffer (limit + 2 bytes) up to and including the closing
// ESC '\', or limit + 1 of them, then a terminating zero; *count the
// bytes stored.  Each byte is waited for at most the read time-out, and at
// most what is left of deadlineMs, counted from the call: kDeadline when it
// has run out and the reply is not complete, the first byte included (never
// with kNoDeadline).  kLinkFailed when a byte could not be read within its
// read time-out; the buffer then holds the bytes read so far, unterminated,
// as the legacy face leaves a caller's buffer (legacy behaviour, kept).
TimedRead ReadFrameWithin(Link& link, std::uint8_t* buffer, std::int32_t limit, std::uint32_t deadlineMs,
                          std::int32_t* count);

}  // namespace zdf

#endif
