// The printer's clock keeps the year in two digits; both faces read it back
// the same way.
#ifndef ZORBIKDF_PROTOCOL_PRINTER_YEAR_H
#define ZORBIKDF_PROTOCOL_PRINTER_YEAR_H

namespace zdf {

// Two-digit years below this one are 20xx, the others 19xx.
constexpr int kTwoDigitYearPivot = 50;

constexpr int FullYear(int twoDigits) { return twoDigits < kTwoDigitYearPivot ? 2000 + twoDigits : 1900 + twoDigits; }

}  // namespace zdf

#endif
