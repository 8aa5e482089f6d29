#include "handle/message.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "text/escaped_byte.h"

namespace zdf {
namespace handle {

void Message::Set(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
}

void Message::Append(const char* format, ...) {
  std::size_t used = std::strlen(text);
  if (used + 1 >= sizeof text) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(text + used, sizeof text - used, format, args);
  va_end(args);
}

Label::Label(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
}

Message& ThreadMessage() {
  // Trivially constructed thread storage: no allocation, no destructor.
  static thread_local Message message;
  return message;
}

void Escape(const unsigned char* bytes, std::size_t count, char* out, std::size_t size) {
  if (size == 0) return;
  constexpr char kCut[] = "...";
  std::size_t n = 0;
  for (std::size_t i = 0; i < count; ++i) {
    char cell[kEscapedByteMax];
    const std::size_t length = EscapeByte(bytes[i], EscapeStyle::kMessage, cell);
    // Room must stay for the terminating zero, and unless this is the last
    // byte for the cut mark as well.
    const bool last = i + 1 == count;
    if (n + length + (last ? 1 : sizeof kCut) > size) {
      if (n + sizeof kCut <= size) {
        std::memcpy(out + n, kCut, sizeof kCut);
      } else {
        out[n] = '\0';
      }
      return;
    }
    std::memcpy(out + n, cell, length);
    n += length;
  }
  out[n] = '\0';
}

}  // namespace handle
}  // namespace zdf
