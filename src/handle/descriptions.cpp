#include "handle/descriptions.h"

#include <cstring>

#include "handle/text.h"
#include "protocol/error_texts.h"

namespace zdf {
namespace handle {
namespace {

constexpr int kNumbers = 256;
// A Windows-1250 byte becomes at most three bytes of UTF-8.
constexpr std::size_t kUtf8Size = 3 * kErrorDescriptionSize;

struct Table {
  char texts[kNumbers][kUtf8Size];

  Table() {
    // The legacy table gives the numbers it does not document one common
    // text; here they have none.
    const char* undocumented = DescribePrinterError(kNumbers - 1);
    for (int n = 0; n < kNumbers; ++n) {
      const char* text = DescribePrinterError(static_cast<std::uint32_t>(n));
      if (std::strcmp(text, undocumented) == 0) {
        texts[n][0] = '\0';
      } else {
        FromPrinterText(text, std::strlen(text), CodePage::kWindows1250, texts[n], kUtf8Size);
      }
    }
  }
};

}  // namespace

const char* DescriptionUtf8(int number) {
  if (number < 0 || number >= kNumbers) return "";
  // Built on first use; C++ makes the first use from two threads at once safe.
  static const Table table;
  return table.texts[number];
}

}  // namespace handle
}  // namespace zdf
