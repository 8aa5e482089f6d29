#include "protocol/polish_text.h"

#include <cstring>

namespace zdf {

// The two code pages share byte values (0x8F, 0x9C, 0xA3, 0xA5 stand for
// different letters in each), so every byte is looked up once and a byte
// just written is never converted again.
char* ConvertPolishLetters(char* text, const std::uint8_t* from, const std::uint8_t* to) {
  const std::size_t length = std::strlen(text);
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint8_t byte = static_cast<std::uint8_t>(text[i]);
    if (byte <= 0x80) continue;
    for (std::size_t k = 0; k < kPolishLetterCount; ++k) {
      if (from[k] == byte) {
        text[i] = static_cast<char>(to[k]);
        break;
      }
    }
  }
  return text;
}

char* FillField(char* text, std::uint32_t width, std::uint32_t alignment, std::uint32_t fill,
                std::uint32_t finalChar) {
  const std::size_t field = width & 0xFFu;
  // A field of no bytes has no last position for the final byte: the byte
  // before the text is not ours to write.
  if (field == 0) return text;
  const std::size_t length = std::strlen(text);
  if (field > length) {
    char saved[256];  // length < field <= 255
    std::memcpy(saved, text, length);
    std::memset(text, static_cast<int>(fill & 0xFFu), field);
    text[field] = '\0';
    switch (alignment & 0xFFu) {
      case 0:
        std::memcpy(text, saved, length);
        break;
      case 1:
        std::memcpy(text + field - length, saved, length);
        break;
      case 2: {
        // The first half of the text (rounded down) ends just before the middle
        // of the field and the rest starts there.
        const std::size_t half = length / 2;
        const std::size_t middle = field / 2;
        std::memcpy(text + middle - half, saved, half);
        std::memcpy(text + middle, saved + half, length - half);
        break;
      }
      default:
        break;  // a field of fill bytes only
    }
  }
  // A text as long as the field or longer keeps its length: nothing is cut off.
  text[field - 1] = static_cast<char>(finalChar & 0xFFu);
  return text;
}

}  // namespace zdf
