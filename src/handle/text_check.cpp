// zdf_check_text: the handle face's own text conversion, run without a
// printer, so that a tool refuses a text with the very words a call would.
#include <memory>
#include <new>

#include "handle/message.h"
#include "handle/text.h"
#include "zdf.h"

using zdf::CodePage;
using namespace zdf::handle;

namespace {

TextKind KindOf(zdf_text_kind kind) {
  switch (kind) {
    case ZDF_TEXT_LINES:
      return TextKind::kLines;
    case ZDF_TEXT_CONTROLS:
      return TextKind::kControls;
    case ZDF_TEXT_LINE:
      break;
  }
  return TextKind::kLine;
}

}  // namespace

extern "C" int zdf_check_text(const char* field, const char* text, size_t width, zdf_text_kind kind,
                              zdf_codepage codepage, size_t* characters) {
  Message& why = ThreadMessage();
  const char* label = field != nullptr ? field : "text";
  if (kind != ZDF_TEXT_LINE && kind != ZDF_TEXT_LINES && kind != ZDF_TEXT_CONTROLS) {
    why.Set("%s: kind %d is none of ZDF_TEXT_LINE, ZDF_TEXT_LINES, ZDF_TEXT_CONTROLS", label, static_cast<int>(kind));
    return ZDF_E_ARGUMENT;
  }
  if (codepage != ZDF_CODEPAGE_WINDOWS_1250 && codepage != ZDF_CODEPAGE_MAZOVIA) {
    why.Set("%s: code page %d is none of ZDF_CODEPAGE_WINDOWS_1250, ZDF_CODEPAGE_MAZOVIA", label,
            static_cast<int>(codepage));
    return ZDF_E_ARGUMENT;
  }
  const char* utf8 = text != nullptr ? text : "";
  std::size_t bytes = 0;
  while (utf8[bytes] != '\0') ++bytes;
  // The conversion writes one byte per character up to the width and a
  // zero: the text's own length bounds that, whatever the width.
  std::unique_ptr<char[]> converted(new (std::nothrow) char[(bytes < width ? bytes : width) + 1]);
  if (!converted) {
    why.Set("%s: no memory to check the text", label);
    return ZDF_E_NO_MEMORY;
  }
  TextField checked{label, width, KindOf(kind)};
  CodePage page = codepage == ZDF_CODEPAGE_MAZOVIA ? CodePage::kMazovia : CodePage::kWindows1250;
  std::size_t count = 0;
  if (!ToPrinterText(utf8, checked, page, converted.get(), &count, &why)) return ZDF_E_ARGUMENT;
  why.Clear();
  if (characters != nullptr) *characters = count;
  return ZDF_OK;
}
