// The printer's two 8-bit code pages as tables of Unicode code points: the
// whole of Windows-1250, and Mazovia as far as a receipt uses it (ASCII and
// the Polish letters of polish_letters.h; the rest of its upper half is the
// old PC graphics set).  Pure data and lookups, for the handle face, which
// converts UTF-8 texts into the printer's bytes and replies back into UTF-8.
#ifndef ZORBIKDF_PROTOCOL_CODEPAGE_H
#define ZORBIKDF_PROTOCOL_CODEPAGE_H

#include <cstdint>

namespace zdf {

enum class CodePage { kWindows1250, kMazovia };

// No code point: the byte is undefined in the code page, or the code point
// has no byte there.
constexpr char32_t kNoCodePoint = 0xFFFFFFFFu;

// The code point that byte stands for in the page (bytes below 0x80 are
// ASCII in both), or kNoCodePoint.
char32_t DecodeByte(std::uint8_t byte, CodePage page);

// The byte that stands for codePoint in the page; false when the page has none.
bool EncodeCodePoint(char32_t codePoint, CodePage page, std::uint8_t* byte);

// "Windows-1250" or "Mazovia", for messages.
const char* CodePageName(CodePage page);

}  // namespace zdf

#endif
