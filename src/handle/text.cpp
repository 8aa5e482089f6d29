/*
 * Converts text between UTF-8 and the printer's single-byte code pages. Towards the printer, each
 * character is decoded, checked against the field's control rules, then encoded, and the first one
 * that fails ends the conversion with a message giving its position. Back from the printer nothing
 * is refused for its content: unmapped bytes are replaced, and only lack of room gives false.
 */
#include "handle/text.h"

#include <cstdint>
#include <cstring>

namespace zdf {
namespace handle {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at text; false on a malformed, overlong,
// surrogate or out-of-range one.  *used receives its length.
bool DecodeUtf8(const unsigned char* text, char32_t* codePoint, std::size_t* used) {
  unsigned char lead = text[0];
  if (lead < 0x80) {
    *codePoint = lead;
    *used = 1;
    return true;
  }
  std::size_t extra;
  char32_t value;
  char32_t least;
  if ((lead & 0xE0) == 0xC0) {
    // The low bits of the lead byte start the value, and least is the smallest code point that
    // needs this length.
    extra = 1, value = lead & 0x1Fu, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, value = lead & 0x0Fu, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, value = lead & 0x07u, least = 0x10000;
  } else {
    return false;
  }
  for (std::size_t i = 1; i <= extra; ++i) {
    // A terminating zero is no continuation byte, so this never reads past it.
    if ((text[i] & 0xC0) != 0x80) return false;
    // Each continuation byte adds six bits: C4 85 starts as 4 and becomes 4 * 64 + 5 = 0x105.
    value = (value << 6) | (text[i] & 0x3Fu);
  }
  // Catches overlong forms by their value: C0 80 decodes to 0, below the 0x80 a two-byte sequence
  // must reach.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  *codePoint = value;
  *used = extra + 1;
  return true;
}

bool TakesControl(char32_t c, TextKind kind) {
  switch (kind) {
    case TextKind::kLine:
      return false;
    case TextKind::kLines:
      return c == '\r' || c == '\n';
    case TextKind::kControls:
      return c != 0x1B;
  }
  return false;
}

bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F; }

// Writes one to three bytes, so c must not exceed U+FFFF, and the caller must have checked the
// room with Utf8Length.
void AppendUtf8(char32_t c, char* out, std::size_t* n) {
  if (c < 0x80) {
    out[(*n)++] = static_cast<char>(c);
  } else if (c < 0x800) {
    out[(*n)++] = static_cast<char>(0xC0 | (c >> 6));
    out[(*n)++] = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out[(*n)++] = static_cast<char>(0xE0 | (c >> 12));
    out[(*n)++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[(*n)++] = static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::size_t Utf8Length(char32_t c) { return c < 0x80 ? 1 : (c < 0x800 ? 2 : 3); }

}  // namespace

bool ToPrinterText(const char* utf8, const TextField& field, CodePage page, char* out, std::size_t* length,
                   Message* why) {
  const unsigned char* text = reinterpret_cast<const unsigned char*>(utf8 != nullptr ? utf8 : "");
  std::size_t chars = 0;
  std::size_t at = 0;
  while (text[at] != '\0') {
    char32_t c = 0;
    std::size_t used = 0;
    if (!DecodeUtf8(text + at, &c, &used)) {
      why->Set("%s: not valid UTF-8 at byte %zu", field.label, at);
      return false;
    }
    if (IsControl(c) && !TakesControl(c, field.kind)) {
      why->Set("%s: the control character U+%04X at character %zu is not allowed in this field", field.label,
               static_cast<unsigned>(c), chars + 1);
      return false;
    }
    std::uint8_t byte = 0;
    if (!EncodeCodePoint(c, page, &byte)) {
      why->Set("%s: the character '%.*s' (U+%04X) at character %zu has no %s byte", field.label, static_cast<int>(used),
               reinterpret_cast<const char*>(text + at), static_cast<unsigned>(c), chars + 1, CodePageName(page));
      return false;
    }
    // Characters past the width are counted but not stored, so the buffer is never overrun and the
    // message below can give the text's full length.
    if (chars < field.maxChars) out[chars] = static_cast<char>(byte);
    ++chars;
    at += used;
  }
  if (chars > field.maxChars) {
    why->Set("%s: %zu characters, at most %zu", field.label, chars, field.maxChars);
    return false;
  }
  out[chars] = '\0';
  if (length != nullptr) *length = chars;
  return true;
}

std::size_t FirstUnmappedByte(const char* bytes, std::size_t count, CodePage page) {
  for (std::size_t i = 0; i < count; ++i) {
    if (DecodeByte(static_cast<std::uint8_t>(bytes[i]), page) == kNoCodePoint) return i;
  }
  return count;
}

bool FromPrinterText(const char* bytes, std::size_t count, CodePage page, char* out, std::size_t size) {
  if (size == 0) return false;
  std::size_t n = 0;
  for (std::size_t i = 0; i < count; ++i) {
    char32_t c = DecodeByte(static_cast<std::uint8_t>(bytes[i]), page);
    if (c == kNoCodePoint) c = kReplacement;
    // The 1 keeps room for the terminating zero. With size 4 and two 2-byte characters, the first
    // needs 3 and fits, the second needs 5 and does not, so out ends on a whole character.
    if (n + Utf8Length(c) + 1 > size) {
      out[n] = '\0';
      return false;
    }
    AppendUtf8(c, out, &n);
  }
  out[n] = '\0';
  return true;
}

}  // namespace handle
}  // namespace zdf
