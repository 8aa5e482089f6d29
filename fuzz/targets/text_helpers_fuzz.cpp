// The helpers that write into the caller's buffers: the two code-page
// conversions, the field filler and the error descriptions, on any text and
// any numbers, each given exactly the buffer its documentation asks for.
#include <cstdint>
#include <cstring>
#include <string>

#include "support/args.h"
#include "support/check.h"
#include "support/frame_check.h"
#include "support/guarded.h"
#include "support/legacy_link.h"
#include "zorbikdf.h"

using namespace zdf_fuzz;

namespace {

// Runs one of three checks per input: a code-page conversion, a field fill or an error
// description. Each works on a guarded buffer of exactly the permitted size, so a write past it
// shows in the guards. The two tables are paired by index, and Converted uses them in either
// direction as the reference for the conversions: 0xB9 and 0x86, both at index 0, turn into each
// other.
const unsigned char kWin[18] = {0xB9, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0x9C, 0xBF, 0x9F,
                                0xA5, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0x8C, 0xAF, 0x8F};
const unsigned char kMaz[18] = {0x86, 0x8D, 0x91, 0x92, 0xA4, 0xA2, 0x9E, 0xA7, 0xA6,
                                0x8F, 0x95, 0x90, 0x9C, 0xA5, 0xA3, 0x98, 0xA1, 0xA0};

unsigned char Converted(unsigned char c, const unsigned char* from, const unsigned char* to) {
  // Returns at the first match, so a byte is mapped once only. The tables share values: 0xA5
  // becomes 0x8F towards Mazovia, and mapping that again would wrongly give 0xA0.
  for (int i = 0; i < 18; ++i) {
    if (from[i] == c) return to[i];
  }
  return c;
}

void Convert(const std::string& text, bool toMazovia) {
  Guarded<char> buffer(text.size() + 1);
  std::memcpy(buffer.get(), text.c_str(), text.size() + 1);
  char* result = toMazovia ? DfWin2Maz(buffer.get()) : DfMaz2Win(buffer.get());
  buffer.CheckGuards("the converted text");
  FUZZ_CHECK(result == buffer.get(), "the conversion returned another pointer");
  // The text may hold zero bytes, and the conversion is judged only up to the first. The loop
  // includes that zero, which is in neither table and so must stay zero.
  const std::size_t length = std::strlen(text.c_str());
  for (std::size_t i = 0; i <= length; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    unsigned char expected = toMazovia ? Converted(c, kWin, kMaz) : Converted(c, kMaz, kWin);
    FUZZ_CHECK(static_cast<unsigned char>(buffer[i]) == expected, "byte %zu 0x%02X became 0x%02X, not 0x%02X", i,
               c, static_cast<unsigned char>(buffer[i]), expected);
  }
}

void Fill(Args& args) {
  const std::string text = args.Input().ConsumeRandomLengthString(300).c_str();
  const int width = args.Signed(), alignment = args.Signed(), fill = args.Signed(), final = args.Signed();
  // Only the low byte of the width counts: 300 means a field of 44, and -1 one of 255.
  const std::size_t field = static_cast<unsigned>(width) & 0xFFu;
  // width + 1 bytes when the text is shorter than the field, else its own.
  const std::size_t size = field > text.size() ? field + 1 : text.size() + 1;
  Guarded<char> buffer(size, 'u');
  std::memcpy(buffer.get(), text.c_str(), text.size() + 1);
  DfFillStr(buffer.get(), width, alignment, fill, final);
  buffer.CheckGuards("the filled field");
  if (field == 0) {
    FUZZ_CHECK(text == buffer.get(), "a field of width 0 changed the text");
    return;
  }
  const std::size_t length = field > text.size() ? field : text.size();
  // Checked by position rather than with strlen, because the fill or final byte may itself be
  // zero.
  FUZZ_CHECK(buffer[length] == '\0', "the field does not end after %zu bytes", length);
  // Holds for a text longer than the field as well: with 10 characters in a field of 4, the byte
  // at index 3 is the final byte.
  FUZZ_CHECK(static_cast<unsigned char>(buffer[field - 1]) == (static_cast<unsigned>(final) & 0xFFu),
             "the last byte of the field is not the final byte");
}

void Describe(Args& args) {
  BeginLegacyInput();
  Guarded<char> description(142, 'u');
  Guarded<char> last(256, 'u');
  // Every number must yield a description, including those that stand for no known error.
  FUZZ_CHECK(DfErrorDescription(args.Signed(), description.get(), last.get()) == 1, "no description");
  description.CheckGuards("the description");
  last.CheckGuards("the last error text");
  FUZZ_CHECK(::strnlen(description.get(), 142) < 142 && ::strnlen(last.get(), 256) < 256,
             "a text is not terminated within its buffer");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Args args(data, size);
  switch (args.Pick(3)) {
    case 0: {
      // Taken in its own statement, because C++ leaves the order of evaluating call arguments open
      // and the text uses up all the remaining input.
      bool toMazovia = args.Flag();
      Convert(args.Input().ConsumeRemainingBytesAsString(), toMazovia);
      break;
    }
    case 1:
      Fill(args);
      break;
    default:
      Describe(args);
      break;
  }
  return 0;
}
