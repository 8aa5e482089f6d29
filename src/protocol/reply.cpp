#include "protocol/reply.h"

#include "link/link.h"
#include "protocol/frame.h"

namespace zdf {

std::int32_t ReadFrame(Link& link, std::uint8_t* buffer, std::int32_t limit) {
  std::int32_t count = 0;
  for (;;) {
    // At most what this reply can still hold: limit + 1 bytes in all.
    if (!link.ReadByte(&buffer[count], static_cast<std::size_t>(limit + 1 - count))) return -1;
    bool complete = count == limit ||
                    (count >= 1 && buffer[count] == '\\' && buffer[count - 1] == static_cast<std::uint8_t>(kEsc));
    ++count;
    if (complete) break;
  }
  buffer[count] = 0;
  return count;
}

const char* ReplyFields(const std::uint8_t* reply, std::int32_t count) {
  return count >= kReplyFieldsAt ? reinterpret_cast<const char*>(reply) + kReplyFieldsAt : "";
}

}  // namespace zdf
