// A handle call's arguments checked and converted, the reason of a refusal
// left in the handle's message.  Each returns false when the call must
// return ZDF_E_ARGUMENT.
#ifndef ZORBIKDF_HANDLE_ARGUMENTS_H
#define ZORBIKDF_HANDLE_ARGUMENTS_H

#include <cstddef>
#include <cstdint>

#include "handle/amounts.h"
#include "handle/printer_handle.h"
#include "handle/text.h"

namespace zdf {
namespace handle {

// utf8 into out (maxChars + 1 bytes) in the handle's code page.
inline bool TextArgument(zdf_printer* printer, const char* utf8, const char* label, std::size_t maxChars, char* out,
                         TextKind kind = TextKind::kLine, std::size_t* length = nullptr) {
  return ToPrinterText(utf8, TextField{label, maxChars, kind}, printer->codepage, out, length, &printer->message);
}

inline bool NumberArgument(zdf_printer* printer, unsigned value, const char* label, std::uint32_t* out) {
  return ToNumberField(value, label, out, &printer->message);
}

inline bool AmountArgument(zdf_printer* printer, zdf_amount value, const char* label, const AmountField& field,
                           std::uint32_t* out) {
  return ToPrinterAmount(value, label, field, out, &printer->message);
}

inline bool PointerArgument(zdf_printer* printer, const void* pointer, const char* label) {
  if (pointer != nullptr) return true;
  printer->message.Set("%s: NULL", label);
  return false;
}

// A calendar date within the years the printer's two-digit year field can
// carry; the year's two digits into *year2.
bool DateArgument(zdf_printer* printer, int year, int month, int day, const char* label, int firstYear, int lastYear,
                  std::uint32_t* year2);

// The years the printer's clock and reports read back ("#c" gives 50 to 99
// as 1950 to 1999), and those of the service clock.
constexpr int kFirstYear = 1950;
constexpr int kLastYear = 2049;
constexpr int kFirstServiceYear = 1980;
constexpr int kLastServiceYear = 2079;

}  // namespace handle
}  // namespace zdf

#endif
