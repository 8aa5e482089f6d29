// The application's UTF-8 texts in the printer's code page, and back.  A text
// is refused, naming its argument, when it is not UTF-8, holds a character the
// code page cannot, holds a control character its field does not take, or
// has more characters than its field.  A null text is the empty text.
#ifndef ZORBIKDF_HANDLE_TEXT_H
#define ZORBIKDF_HANDLE_TEXT_H

#include <cstddef>

#include "handle/message.h"
#include "protocol/codepage.h"

namespace zdf {
namespace handle {

// Which control characters a field takes: none (a name, a code, one line),
// CR and LF (the stored header's lines), all but ESC (display texts and raw
// payloads, where they are the application's own control codes; ESC would
// end the frame).
enum class TextKind { kLine, kLines, kControls };

struct TextField {
  const char* label;
  std::size_t maxChars;
  TextKind kind;
};

// Converts utf8 into out, which holds at least field.maxChars + 1 bytes;
// *length (when not null) receives the count of bytes.  False with the
// reason in *why.
bool ToPrinterText(const char* utf8, const TextField& field, CodePage page, char* out, std::size_t* length,
                   Message* why);

// Where among count printer bytes the first one the code page gives no
// character is; count when every one has one.
std::size_t FirstUnmappedByte(const char* bytes, std::size_t count, CodePage page);

// The UTF-8 form of count printer bytes into out (size bytes with the
// terminating zero); bytes without a code point become U+FFFD.  False when it
// does not fit, with out holding what did.
bool FromPrinterText(const char* bytes, std::size_t count, CodePage page, char* out, std::size_t size);

}  // namespace handle
}  // namespace zdf

#endif
