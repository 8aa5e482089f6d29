#include "field_check.h"

#include "input_error.h"

namespace dfcli {

std::size_t CheckField(const std::string& field, const std::string& text, std::size_t width, zdf_text_kind kind) {
  // A zero byte (from a file) would end the text early for the library.
  if (text.find('\0') != std::string::npos) throw InputError(field + ": a zero byte would cut the text short");
  std::size_t characters = 0;
  if (zdf_check_text(field.c_str(), text.c_str(), width, kind, ZDF_CODEPAGE_WINDOWS_1250, &characters) != ZDF_OK) {
    throw InputError(zdf_error_message(nullptr));
  }
  return characters;
}

}  // namespace dfcli
