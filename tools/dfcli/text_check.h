// Texts for the printer's fields, checked before anything is sent: valid
// UTF-8, every character one that Windows-1250 holds (the printer's code
// page), no control characters, and no longer than the field.
#ifndef DFCLI_TEXT_CHECK_H
#define DFCLI_TEXT_CHECK_H

#include <cstddef>
#include <string>

namespace dfcli {

// Throws InputError naming field when text does not fit a field of at most
// maxCharacters characters.
void CheckText(const std::string& text, std::size_t maxCharacters, const std::string& field);

// The number of characters (code points) of valid UTF-8 text.
std::size_t CharacterCount(const std::string& text);

}  // namespace dfcli

#endif
