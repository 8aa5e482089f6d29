// Texts for the printer's fields, checked before anything is sent, by the
// library's own rules (zdf_check_text): dfcli keeps no code page and no
// width of its own.
#ifndef DFCLI_FIELD_CHECK_H
#define DFCLI_FIELD_CHECK_H

#include <cstddef>
#include <string>

#include "zdf.h"

namespace dfcli {

// Throws InputError, in the library's words and naming field, when text
// does not fit a field of width characters; returns its characters.
std::size_t CheckField(const std::string& field, const std::string& text, std::size_t width,
                       zdf_text_kind kind = ZDF_TEXT_LINE);

}  // namespace dfcli

#endif
