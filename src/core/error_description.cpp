// The one operation that shows the printer object's error state to the
// application.
#include <cstring>

#include "core/printer.h"
#include "protocol/error_texts.h"

namespace zdf {

int FiscalPrinter::ErrorDescription(std::uint32_t errorNumber, char* descriptionText, char* lastErrorText) {
  lastErrorText[0] = '\0';
  const char* description = DescribePrinterError(errorNumber);
  std::memcpy(descriptionText, description, std::strlen(description) + 1);
  // Without an error value the text is only the link's note of a failed
  // write, which the application is not shown.
  const ErrorState& errors = link_.Errors();
  if (errors.Flags() != 0) {
    const char* text = errors.Text();
    std::size_t length = 0;
    while (length < kLastErrorSize - 1 && text[length] != '\0') ++length;
    std::memcpy(lastErrorText, text, length);
    lastErrorText[length] = '\0';
  }
  return 1;
}

}  // namespace zdf
