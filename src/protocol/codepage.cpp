#include "protocol/codepage.h"

#include <cstddef>

#include "protocol/polish_letters.h"

namespace zdf {
namespace {

constexpr char32_t kNo = kNoCodePoint;

// Windows-1250, bytes 0x80 to 0xFF; the five bytes the page leaves undefined
// (0x81, 0x83, 0x88, 0x90, 0x98) have no code point.
constexpr char32_t kWindows1250High[128] = {
    0x20AC, kNo,    0x201A, kNo,    0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    kNo,    0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 0x88
    kNo,    0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    kNo,    0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 0x98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // 0xA0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // 0xA8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // 0xB8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // 0xC0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // 0xC8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // 0xD0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // 0xD8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // 0xE0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // 0xE8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // 0xF0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // 0xF8
};

// The Polish letters in the order of polish_letters.h: ą ć ę ł ń ó ś ż ź Ą Ć Ę Ł Ń Ó Ś Ż Ź.
constexpr char32_t kPolishLetters[18] = {0x0105, 0x0107, 0x0119, 0x0142, 0x0144, 0x00F3, 0x015B, 0x017C, 0x017A,
                                         0x0104, 0x0106, 0x0118, 0x0141, 0x0143, 0x00D3, 0x015A, 0x017B, 0x0179};

constexpr std::size_t kLetterCount = sizeof kPolishLetters / sizeof kPolishLetters[0];
static_assert(kLetterCount == sizeof kMazPolishChars, "one code point per Mazovia letter");

// The legacy letter table and this one must agree on every Polish letter.
constexpr bool LettersAgree() {
  for (std::size_t i = 0; i < kLetterCount; ++i) {
    if (kWindows1250High[kWinPolishChars[i] - 0x80] != kPolishLetters[i]) return false;
  }
  return true;
}
static_assert(LettersAgree(), "the Windows-1250 table agrees with the legacy letter table");

}  // namespace

char32_t DecodeByte(std::uint8_t byte, CodePage page) {
  if (byte < 0x80) return byte;
  if (page == CodePage::kWindows1250) return kWindows1250High[byte - 0x80];
  for (std::size_t i = 0; i < kLetterCount; ++i) {
    if (kMazPolishChars[i] == byte) return kPolishLetters[i];
  }
  return kNoCodePoint;
}

bool EncodeCodePoint(char32_t codePoint, CodePage page, std::uint8_t* byte) {
  if (codePoint < 0x80) {
    *byte = static_cast<std::uint8_t>(codePoint);
    return true;
  }
  if (page == CodePage::kWindows1250) {
    for (std::size_t i = 0; i < 128; ++i) {
      if (kWindows1250High[i] == codePoint) {
        *byte = static_cast<std::uint8_t>(0x80 + i);
        return true;
      }
    }
    return false;
  }
  for (std::size_t i = 0; i < kLetterCount; ++i) {
    if (kPolishLetters[i] == codePoint) {
      *byte = kMazPolishChars[i];
      return true;
    }
  }
  return false;
}

const char* CodePageName(CodePage page) { return page == CodePage::kWindows1250 ? "Windows-1250" : "Mazovia"; }

}  // namespace zdf
