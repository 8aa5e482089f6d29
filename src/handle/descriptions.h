// The Polish descriptions of the printer's error numbers in UTF-8, converted
// once from the legacy face's Windows-1250 table (there is one table only).
#ifndef ZORBIKDF_HANDLE_DESCRIPTIONS_H
#define ZORBIKDF_HANDLE_DESCRIPTIONS_H

namespace zdf {
namespace handle {

// "" for a number the printer does not document.
const char* DescriptionUtf8(int number);

}  // namespace handle
}  // namespace zdf

#endif
