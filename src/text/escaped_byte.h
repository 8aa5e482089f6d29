// One byte as text that shows every byte: printable ASCII as itself, a few
// control bytes by name, any other byte as \xNN.  The library shows bytes in
// two places, each in the convention its readers know; both are named here
// and nowhere else.
#ifndef ZORBIKDF_TEXT_ESCAPED_BYTE_H
#define ZORBIKDF_TEXT_ESCAPED_BYTE_H

#include <cstddef>
#include <cstdint>

namespace zdf {

enum class EscapeStyle {
  kMessage,    // the handle face's messages: \e \r \\, \xNN in upper case
  kTraceFile,  // the trace file: \\ \" \r \n \t, \xNN in lower case
};

// The longest text of one byte.
constexpr std::size_t kEscapedByteMax = 4;

// Writes the text of byte into cell (kEscapedByteMax bytes, no terminating
// zero) and returns its length.
std::size_t EscapeByte(std::uint8_t byte, EscapeStyle style, char* cell);

}  // namespace zdf

#endif
