/*
 * Reads a reply through ReadFrameWithin with kNoDeadline and finds where its fields start; the -1
 * of a failed read can go straight into ReplyFields, which then yields an empty text.
 */
#include "protocol/reply.h"

#include "link/link.h"
#include "protocol/frame.h"
#include "protocol/timed_reply.h"

namespace zdf {

std::int32_t ReadFrame(Link& link, std::uint8_t* buffer, std::int32_t limit) {
  std::int32_t count = 0;
  if (ReadFrameWithin(link, buffer, limit, kNoDeadline, &count) != TimedRead::kComplete) return -1;
  return count;
}

const char* ReplyFields(const std::uint8_t* reply, std::int32_t count) {
  // A count of exactly 5 points at the terminating zero, so that is empty as well.
  return count >= kReplyFieldsAt ? reinterpret_cast<const char*>(reply) + kReplyFieldsAt : "";
}

}  // namespace zdf
