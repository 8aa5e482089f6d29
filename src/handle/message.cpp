/*
 * Formats and cuts the handle face's texts so that they fit fixed buffers. Message formats with
 * vsnprintf and then removes a character the cut split, while Quote and Escape build their output
 * cell by cell and end it with "..." when room runs out. Utf8CharacterAt is the shared judge of
 * what counts as a whole character, both for the cut and for quoting.
 */
#include "handle/message.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "text/escaped_byte.h"

namespace zdf {
namespace handle {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0u) == 0x80u; }

// After a cut at size - 1 bytes: a character the cut split is dropped whole.
void EndBeforeSplitCharacter(char* text, std::size_t size) {
  std::size_t end = std::strlen(text);
  // A text shorter than size - 1 bytes was not cut. One of exactly that length may have been, so
  // its last character is examined.
  if (end + 1 < size) return;
  std::size_t start = end;
  while (start > 0 && IsContinuation(static_cast<unsigned char>(text[start - 1]))) --start;
  if (start == 0) return;
  --start;
  // start is now at the last character's first byte. If the valid character there does not reach
  // exactly to the end, the text is ended before it: a three-byte character with two bytes left is
  // dropped whole.
  if (Utf8CharacterAt(text + start, end - start) != end - start) text[start] = '\0';
}

}  // namespace

// Takes the length from the lead byte, then demands that many bytes and a continuation mark on
// each later one. A zero byte also gives 0.
std::size_t Utf8CharacterAt(const char* text, std::size_t available) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  if (available == 0) return 0;
  const unsigned char lead = p[0];
  std::size_t length = 0;
  char32_t value = 0;
  if (lead < 0x80u) return lead != 0 ? 1 : 0;
  if ((lead & 0xE0u) == 0xC0u) {
    length = 2;
    value = lead & 0x1Fu;
  } else if ((lead & 0xF0u) == 0xE0u) {
    length = 3;
    value = lead & 0x0Fu;
  } else if ((lead & 0xF8u) == 0xF0u) {
    length = 4;
    value = lead & 0x07u;
  } else {
    return 0;
  }
  if (length > available) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsContinuation(p[i])) return 0;
    value = (value << 6) | (p[i] & 0x3Fu);
  }
  // Overlong forms, surrogates and values past U+10FFFF are no characters.
  static const char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  // The least value for each length catches overlong forms: C0 80 decodes to 0, below the 0x80
  // that two bytes must reach.
  if (value < kLeast[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return 0;
  return length;
}

void Message::Set(const char* format, ...) {
  va_list args;
  va_start(args, format);
  SetList(format, args);
  va_end(args);
}

void Message::SetList(const char* format, va_list args) {
  std::vsnprintf(text, sizeof text, format, args);
  EndBeforeSplitCharacter(text, sizeof text);
}

void Message::Append(const char* format, ...) {
  std::size_t used = std::strlen(text);
  // A full buffer has no room to add to, so the text stays as it is.
  if (used + 1 >= sizeof text) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(text + used, sizeof text - used, format, args);
  va_end(args);
  EndBeforeSplitCharacter(text, sizeof text);
}

void Quote(const char* text, std::size_t mostBytes, char* out, std::size_t size) {
  if (size == 0) return;
  constexpr char kCut[] = "...";
  std::size_t n = 0;
  std::size_t at = 0;
  const std::size_t length = text != nullptr ? std::strlen(text) : 0;
  while (at < length) {
    char cell[5];
    std::size_t take = Utf8CharacterAt(text + at, length - at);
    std::size_t cellLength = take;
    if (take == 0) {
      std::snprintf(cell, sizeof cell, "\\x%02X", static_cast<unsigned char>(text[at]));
      // An invalid byte uses up one byte of the source but four of the output, which is why take
      // and cellLength are kept apart.
      take = 1;
      cellLength = 4;
    } else {
      std::memcpy(cell, text + at, take);
    }
    const bool last = at + take == length;
    // sizeof kCut is 4, the three dots and the terminating zero. Every cell but the last is copied
    // only if those 4 bytes still fit after it, so a later cut finds room for its mark.
    if (at + take > mostBytes || n + cellLength + (last ? 1 : sizeof kCut) > size) {
      if (n + sizeof kCut <= size) {
        std::memcpy(out + n, kCut, sizeof kCut);
      } else {
        // Reached only when size is below 4: there is no room for the mark, and the output is left
        // empty.
        out[n] = '\0';
      }
      return;
    }
    std::memcpy(out + n, cell, cellLength);
    n += cellLength;
    at += take;
  }
  out[n] = '\0';
}

Label::Label(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
}

// Each thread has its own message, so a failed open on one thread does not overwrite another's;
// the reference must not outlive the thread.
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
    // With size 8, five printable letters do not all fit beside the mark: the fifth is the last
    // and needs only the zero, so it fits; with nine letters the fifth needs 4 + 1 + 4 bytes, and
    // the cut comes after four.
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
