/*
 * Validates a text front to back and stops at the first fault. CheckText takes one code point at a
 * time from NextCodePoint, which moves the byte offset forward, then tests it for control
 * characters and for membership in Windows-1250. The length is compared only once the whole text
 * has been read, so a bad character is reported ahead of an excess. CharacterCount stands apart
 * and decodes nothing, so it relies on its input being valid UTF-8.
 */
#include "text_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "input_error.h"

namespace dfcli {
namespace {

// The characters of Windows-1250's upper half, in code-point order.
constexpr char32_t kWindows1250Upper[] = {
    0x00A0, 0x00A4, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00B0, 0x00B1, 0x00B4,
    0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00BB, 0x00C1, 0x00C2, 0x00C4, 0x00C7, 0x00C9, 0x00CB, 0x00CD, 0x00CE,
    0x00D3, 0x00D4, 0x00D6, 0x00D7, 0x00DA, 0x00DC, 0x00DD, 0x00DF, 0x00E1, 0x00E2, 0x00E4, 0x00E7, 0x00E9,
    0x00EB, 0x00ED, 0x00EE, 0x00F3, 0x00F4, 0x00F6, 0x00F7, 0x00FA, 0x00FC, 0x00FD, 0x0102, 0x0103, 0x0104,
    0x0105, 0x0106, 0x0107, 0x010C, 0x010D, 0x010E, 0x010F, 0x0110, 0x0111, 0x0118, 0x0119, 0x011A, 0x011B,
    0x0139, 0x013A, 0x013D, 0x013E, 0x0141, 0x0142, 0x0143, 0x0144, 0x0147, 0x0148, 0x0150, 0x0151, 0x0154,
    0x0155, 0x0158, 0x0159, 0x015A, 0x015B, 0x015E, 0x015F, 0x0160, 0x0161, 0x0162, 0x0163, 0x0164, 0x0165,
    0x016E, 0x016F, 0x0170, 0x0171, 0x0179, 0x017A, 0x017B, 0x017C, 0x017D, 0x017E, 0x02C7, 0x02D8, 0x02D9,
    0x02DB, 0x02DD, 0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2020, 0x2021, 0x2022,
    0x2026, 0x2030, 0x2039, 0x203A, 0x20AC, 0x2122,
};

// 0x7F and the code points U+0080 to U+009F match neither part, so they count as outside the code
// page. The binary search needs the table in ascending order; an entry added out of place would
// make lookups miss.
bool InCodepage(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return true;
  return std::binary_search(std::begin(kWindows1250Upper), std::end(kWindows1250Upper), c);
}

// Decodes one UTF-8 sequence at text[*at]; false when it is not valid
// (overlong forms, surrogates and values past U+10FFFF included).
bool NextCodePoint(const std::string& text, std::size_t* at, char32_t* out) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  std::uint8_t first = byte(*at);
  // The lead byte's top bits give the length: 0xC4 >> 5 is 6, so two bytes. A stray continuation
  // byte such as 0x85 fits no pattern and gives 0.
  std::size_t length = first < 0x80 ? 1 : (first >> 5) == 0x6 ? 2 : (first >> 4) == 0xE ? 3 : (first >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || *at + length > text.size()) return false;
  // Drops the length bits: 0xC4 0x85 keeps 0x04 here, and the loop makes (0x04 << 6) | 0x05, which
  // is U+0105.
  char32_t c = length == 1 ? first : first & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(*at + i) & 0xC0) != 0x80) return false;
    c = (c << 6) | (byte(*at + i) & 0x3F);
  }
  // Indexed by length: 0xC0 0x80 decodes to 0, below the 0x80 that two bytes must reach, and is
  // refused as overlong.
  static const char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  *at += length;
  *out = c;
  return true;
}

std::string CodePointName(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

}  // namespace

void CheckText(const std::string& text, std::size_t maxCharacters, const std::string& field) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) {
    std::size_t start = at;
    char32_t c = 0;
    if (!NextCodePoint(text, &at, &c)) {
      throw InputError(field + ": not valid UTF-8 at byte " + std::to_string(start + 1));
    }
    // InCodepage would refuse these too; testing them first gives the more exact message and keeps
    // the raw control character out of it.
    if (c < 0x20 || c == 0x7F) {
      throw InputError(field + ": control character " + CodePointName(c) + " at character " +
                       std::to_string(count + 1));
    }
    if (!InCodepage(c)) {
      throw InputError(field + ": character " + CodePointName(c) + " (\"" + text.substr(start, at - start) +
                       "\") at character " + std::to_string(count + 1) +
                       " is not in the printer's code page (Windows-1250)");
    }
  }
  // Exactly maxCharacters passes, and empty text passes for any limit.
  if (count > maxCharacters) {
    throw InputError(field + ": " + std::to_string(count) + " characters, the printer's field holds at most " +
                     std::to_string(maxCharacters));
  }
}

std::size_t CharacterCount(const std::string& text) {
  std::size_t count = 0;
  for (char c : text) {
    if ((static_cast<std::uint8_t>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace dfcli
