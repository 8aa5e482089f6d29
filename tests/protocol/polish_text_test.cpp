// The Polish text helpers: letters between Windows-1250 and Mazovia, and
// texts fitted into fixed-width fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "legacy/default_printer.h"
#include "support/pty_printer.h"
#include "zorbikdf.h"

using zdf_test::Hex;

namespace {

// ą ć ę ł ń ó ś ż ź Ą Ć Ę Ł Ń Ó Ś Ż Ź in each code page.
const char kWinLetters[] = "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\xBF\x9F\xA5\xC6\xCA\xA3\xD1\xD3\x8C\xAF\x8F";
const char kMazLetters[] = "\x86\x8D\x91\x92\xA4\xA2\x9E\xA7\xA6\x8F\x95\x90\x9C\xA5\xA3\x98\xA1\xA0";

using Convert = char* (*)(char*);

std::string Apply(Convert convert, const std::string& in) {
  char buffer[300];
  std::memcpy(buffer, in.c_str(), in.size() + 1);
  EXPECT_EQ(convert(buffer), buffer);
  return std::string(buffer);
}

TEST(PolishLetters, ConversionTable) {
  struct Case {
    Convert convert;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {DfWin2Maz, kWinLetters, kMazLetters},
      {DfMaz2Win, kMazLetters, kWinLetters},
      {DfWin2Maz, "\xB9\xEA\xB3", "\x86\x91\x92"},
      {DfMaz2Win, "\x86\x91\x92", "\xB9\xEA\xB3"},
      // Bytes both pages use: a byte just written is never converted again.
      {DfWin2Maz, "\x9C\xA3", "\x9E\x9C"},    // śŁ, not 9E 9E
      {DfWin2Maz, "\xA3\xA5", "\x9C\x8F"},    // ŁĄ, not 9E A0
      {DfMaz2Win, "\x8F\x9C", "\xA5\xA3"},    // ĄŁ, not D1 D3
      {DfMaz2Win, "\xA5\xA3", "\xD1\xD3"},    // ŃÓ
      // Between and around the letters everything else stays.
      {DfWin2Maz, "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1 \x80!",
       "Za\xA7\xA2\x92\x8D g\x91\x9El\x86 ja\xA6\xA4 \x80!"},
      {DfMaz2Win, "\x7F\x80\x81\xFE\xFF", "\x7F\x80\x81\xFE\xFF"},
      {DfWin2Maz, "\x7F\x80\x81\xFE\xFF", "\x7F\x80\x81\xFE\xFF"},
      {DfWin2Maz, "", ""},
      {DfMaz2Win, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(Apply(c.convert, c.in)), Hex(c.out)) << Hex(c.in);
  }
}

TEST(PolishLetters, EveryByteBelowAndAtTheBoundaryPasses) {
  std::string ascii;
  for (int b = 1; b <= 0x80; ++b) ascii.push_back(static_cast<char>(b));
  EXPECT_EQ(Hex(Apply(DfWin2Maz, ascii)), Hex(ascii));
  EXPECT_EQ(Hex(Apply(DfMaz2Win, ascii)), Hex(ascii));
}

TEST(PolishLetters, ARoundTripKeepsAllButTheBytesOnlyMazoviaUses) {
  // Such a byte is no letter in Windows-1250 (0xA7 is §), so Win2Maz leaves it
  // and Maz2Win then reads it as the Mazovia letter it would be.
  struct Changed {
    unsigned char in, out;
  };
  const Changed changed[] = {{0x86, 0xB9}, {0x8D, 0xE6}, {0x91, 0xEA}, {0x92, 0xB3}, {0xA4, 0xF1},
                             {0xA2, 0xF3}, {0x9E, 0x9C}, {0xA7, 0xBF}, {0xA6, 0x9F}, {0x95, 0xC6},
                             {0x90, 0xCA}, {0x98, 0x8C}, {0xA1, 0xAF}, {0xA0, 0x8F}};
  std::string all;
  std::string expected;
  for (int b = 1; b < 256; ++b) {
    all.push_back(static_cast<char>(b));
    char back = static_cast<char>(b);
    for (const Changed& c : changed) {
      if (c.in == b) back = static_cast<char>(c.out);
    }
    expected.push_back(back);
  }
  char buffer[256];
  std::memcpy(buffer, all.c_str(), all.size() + 1);
  DfMaz2Win(DfWin2Maz(buffer));
  EXPECT_EQ(Hex(buffer), Hex(expected));
}

std::string Fill(const char* text, int width, int alignment, int fill = '.', int finalChar = '#') {
  char buffer[300];
  std::memset(buffer, 'Z', sizeof buffer);
  std::strcpy(buffer, text);
  EXPECT_EQ(DfFillStr(buffer, width, alignment, fill, finalChar), buffer);
  // Never more than the field and its terminating zero, or the text itself.
  std::size_t limit = std::max<std::size_t>(std::strlen(text), static_cast<std::size_t>(width & 0xFF)) + 1;
  for (std::size_t i = limit; i < sizeof buffer; ++i) {
    if (buffer[i] != 'Z') {
      ADD_FAILURE() << "written at " << i;
      break;
    }
  }
  return std::string(buffer);
}

TEST(FillStr, Examples) {
  struct Case {
    const char* text;
    int width;
    int alignment;
    const char* result;
  };
  const Case cases[] = {
      {"abc", 8, 0, "abc....#"},
      {"abc", 8, 1, ".....ab#"},
      {"abc", 8, 2, "...abc.#"},
      {"abcd", 8, 2, "..abcd.#"},
      {"abc", 7, 2, "..abc.#"},
      {"abcd", 5, 2, "abcd#"},
      {"abc", 4, 2, ".ab#"},  // centring reaches the last position
      {"", 4, 2, "...#"},
      {"abc", 8, 3, ".......#"},
      {"abc", 8, 255, ".......#"},
      {"abcdefgh", 8, 0, "abcdefg#"},
      {"abcdefgh", 8, 1, "abcdefg#"},
      {"abcdefgh", 8, 2, "abcdefg#"},
      {"abcdefghij", 8, 0, "abcdefg#ij"},
      {"abcdefghij", 8, 7, "abcdefg#ij"},
      {"a", 1, 1, "#"},
      {"", 1, 0, "#"},
      // Only the low byte of each argument counts.
      {"abc", 264, 0, "abc....#"},
      {"abc", 8, 0x102, "...abc.#"},
      {"abc", 8, -255, ".....ab#"},  // low byte 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fill(c.text, c.width, c.alignment), c.result) << c.text << " " << c.width << " " << c.alignment;
  }
  EXPECT_EQ(Fill("abc", 8, 1, 0x100 + '*', 0x200 + '|'), "*****ab|");
}

TEST(FillStr, TheWidestFieldIs255Bytes) {
  std::string expected = "abc" + std::string(251, ' ') + "!";
  EXPECT_EQ(Fill("abc", 255, 0, ' ', '!'), expected);
  EXPECT_EQ(Fill("abc", 511, 0, ' ', '!'), expected);
}

TEST(FillStr, AFinalZeroShortensTheField) {
  EXPECT_EQ(Fill("abc", 8, 0, '.', 0), "abc....");
  EXPECT_EQ(Fill("abcdefghij", 8, 0, '.', 0), "abcdefg");
}

TEST(FillStr, AFieldOfNoBytesLeavesTheTextAlone) {
  for (int width : {0, 256, -256}) {
    char area[16];
    std::memset(area, 'Z', sizeof area);
    std::strcpy(area + 1, "abc");
    EXPECT_EQ(DfFillStr(area + 1, width, 0, '.', '#'), area + 1);
    EXPECT_EQ(std::memcmp(area, "Zabc\0Z", 6), 0) << width;
    char empty[2] = {'\0', 'Z'};
    EXPECT_EQ(DfFillStr(empty, width, 0, '.', '#'), empty);
    EXPECT_EQ(std::memcmp(empty, "\0Z", 2), 0) << width;
  }
}

TEST(PolishText, NeedsNoLinkAndRecordsNothing) {
  char text[16] = "\xB9x";
  DfWin2Maz(text);
  DfMaz2Win(text);
  DfFillStr(text, 4, 0, '.', '#');
  EXPECT_EQ(Hex(text), Hex("\xB9x.#"));
  EXPECT_EQ(zdf::ThePrinter().Errors().Flags(), 0u);
  EXPECT_STREQ(zdf::ThePrinter().Errors().Text(), "");
  EXPECT_EQ(zdf::ThePrinter().GetLink().Serial().Handle(), zdf::kNullPort);
}

}  // namespace
