// The Polish text helpers the library offers the application: converting the
// Polish letters between Windows-1250 and Mazovia, and fitting a text into a
// fixed-width field.  They work on the caller's buffer and need no link.
#ifndef ZORBIKDF_PROTOCOL_POLISH_TEXT_H
#define ZORBIKDF_PROTOCOL_POLISH_TEXT_H

#include <cstdint>

#include "protocol/polish_letters.h"

namespace zdf {

// In place: every byte above 0x80 found in from (kPolishLetterCount letters)
// becomes the letter at the same position of to.  Returns text.
char* ConvertPolishLetters(char* text, const std::uint8_t* from, const std::uint8_t* to);

// Pads text to the low byte of width with the fill byte, aligned left (0),
// right (1) or centred (2), and puts the final byte at the field's last
// position.  The buffer holds width + 1 bytes when text is shorter.  Returns
// text.
char* FillField(char* text, std::uint32_t width, std::uint32_t alignment, std::uint32_t fill,
                std::uint32_t finalChar);

}  // namespace zdf

#endif
