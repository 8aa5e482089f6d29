// The Polish descriptions of the printer's error numbers, in Windows-1250.
#ifndef ZORBIKDF_PROTOCOL_ERROR_TEXTS_H
#define ZORBIKDF_PROTOCOL_ERROR_TEXTS_H

#include <cstddef>
#include <cstdint>

namespace zdf {

// The longest description (number 20) and its terminating zero.
constexpr std::size_t kErrorDescriptionSize = 142;

// The description of the printer's error number (its low 8 bits count);
// numbers the printer does not document have a text saying so.  Never null,
// and never longer than kErrorDescriptionSize - 1.
const char* DescribePrinterError(std::uint32_t errorNumber);

}  // namespace zdf

#endif
