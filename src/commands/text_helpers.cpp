// The Polish text helpers, over the one pair of letter tables.
#include "core/printer.h"
#include "protocol/polish_letters.h"
#include "protocol/polish_text.h"

namespace zdf {

char* FiscalPrinter::Win2Maz(char* text) { return ConvertPolishLetters(text, kWinPolishChars, kMazPolishChars); }

char* FiscalPrinter::Maz2Win(char* text) { return ConvertPolishLetters(text, kMazPolishChars, kWinPolishChars); }

char* FiscalPrinter::FillStr(char* text, std::uint32_t width, std::uint32_t alignment, std::uint32_t fill,
                             std::uint32_t finalChar) {
  return FillField(text, width, alignment, fill, finalChar);
}

}  // namespace zdf
