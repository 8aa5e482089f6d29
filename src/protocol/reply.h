// Reading one reply of the printer over a link.
#ifndef ZORBIKDF_PROTOCOL_REPLY_H
#define ZORBIKDF_PROTOCOL_REPLY_H

#include <cstdint>

namespace zdf {

class Link;

// Reads bytes into buffer up to and including the closing ESC '\', or
// limit + 1 bytes, whichever comes first, and terminates them with a zero:
// the count stored.  -1 when a byte could not be read (no terminating zero
// then); buffer holds limit + 2 bytes.
std::int32_t ReadFrame(Link& link, std::uint8_t* buffer, std::int32_t limit);

// The text of a reply ReadFrame stored (count bytes) from its fields on:
// empty when the reply is shorter than its head.
const char* ReplyFields(const std::uint8_t* reply, std::int32_t count);

}  // namespace zdf

#endif
