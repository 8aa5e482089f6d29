// The handle face's texts: UTF-8 into the printer's code page, refused with
// the argument named when it cannot go, and the printer's bytes back.  The
// system's own iconv is the oracle for Windows-1250.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>

#include "handle/text.h"

namespace {

using zdf::CodePage;
using zdf::handle::FromPrinterText;
using zdf::handle::Message;
using zdf::handle::TextField;
using zdf::handle::TextKind;
using zdf::handle::ToPrinterText;

// The UTF-8 form of one Windows-1250 byte as iconv sees it; empty when iconv
// finds the byte undefined.
std::string IconvUtf8Of(unsigned char byte) {
  // The target code set comes first in iconv_open, so this descriptor turns Windows-1250 into
  // UTF-8.
  iconv_t cd = iconv_open("UTF-8", "WINDOWS-1250");
  // A failed iconv_open is reported as (iconv_t)-1 and not as null, hence the cast.
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* inp = in;
  char* outp = out;
  std::size_t inLeft = 1, outLeft = sizeof out;
  // iconv moves both pointers and lowers both counts as it goes, so the output length is the
  // buffer size less what is left: for 0xB9, two bytes are written, outLeft falls to 6 and 8 - 6 =
  // 2.
  std::size_t done = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  return done == static_cast<std::size_t>(-1) ? std::string() : std::string(out, sizeof out - outLeft);
}

// The outcome of one conversion. After a refusal bytes is empty, so a test that compares it with a
// non-empty text also proves that the conversion succeeded.
struct Converted {
  bool ok;
  std::string bytes;
  std::string message;
};

Converted Convert(const char* utf8, CodePage page = CodePage::kWindows1250, std::size_t maxChars = 40,
                  TextKind kind = TextKind::kLine) {
  char out[300];
  Message why;
  std::size_t length = 0;
  // The name given here must come back at the front of a refusal, which
  // RefusalsNameTheArgumentAndTheReason checks.
  bool ok = ToPrinterText(utf8, TextField{"items[1].name", maxChars, kind}, page, out, &length, &why);
  // The buffer is read by length and only after success, since the conversion is not relied on to
  // end it with a zero or to fill it on refusal.
  return Converted{ok, ok ? std::string(out, length) : std::string(), why.text};
}

TEST(HandleText, EveryWindows1250CharacterConvertsToItsByte) {
  int defined = 0;
  // Starts above the control characters, which a kLine field refuses; 0x7F is left out for the sum
  // below.
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    if (byte == 0x7F) continue;
    std::string utf8 = IconvUtf8Of(static_cast<unsigned char>(byte));
    if (utf8.empty()) continue;
    // 0x20 to 0x7E gives 95 characters. The upper half has 128 bytes, five of them undefined in
    // Windows-1250, which leaves 123.
    ++defined;
    Converted c = Convert(utf8.c_str());
    ASSERT_TRUE(c.ok) << "byte 0x" << std::hex << byte << ": " << c.message;
    EXPECT_EQ(c.bytes, std::string(1, static_cast<char>(byte))) << "byte 0x" << std::hex << byte;
    // And back.
    char back[8];
    // Eight bytes are ample, as a character of this page takes at most three in UTF-8, plus the
    // zero.
    ASSERT_TRUE(FromPrinterText(c.bytes.data(), 1, CodePage::kWindows1250, back, sizeof back));
    EXPECT_EQ(std::string(back), utf8);
  }
  // The printable ASCII and the 123 characters of the upper half.
  EXPECT_EQ(defined, 95 + 123);
}

TEST(HandleText, PolishLettersInMazovia) {
  Converted c = Convert("ąćęłńóśżźĄĆĘŁŃÓŚŻŹ", CodePage::kMazovia);
  ASSERT_TRUE(c.ok) << c.message;
  // One byte for each letter in the order given: ą is 0x86 and the final Ź is 0xA0.
  EXPECT_EQ(c.bytes, "\x86\x8D\x91\x92\xA4\xA2\x9E\xA7\xA6\x8F\x95\x90\x9C\xA5\xA3\x98\xA1\xA0");
  char back[64];
  ASSERT_TRUE(FromPrinterText(c.bytes.data(), c.bytes.size(), CodePage::kMazovia, back, sizeof back));
  EXPECT_STREQ(back, "ąćęłńóśżźĄĆĘŁŃÓŚŻŹ");
}

TEST(HandleText, NullIsEmptyAndTheFieldIsCountedInCharacters) {
  Converted empty = Convert(nullptr);
  EXPECT_TRUE(empty.ok);
  EXPECT_EQ(empty.bytes, "");
  // 40 Polish letters are 80 bytes of UTF-8 and 40 characters of the field.
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "ż";
  Converted fits = Convert(forty.c_str());
  ASSERT_TRUE(fits.ok) << fits.message;
  EXPECT_EQ(fits.bytes, std::string(40, '\xBF'));
}

TEST(HandleText, RefusalsNameTheArgumentAndTheReason) {
  // One character over the 40 that Convert allows by default.
  std::string fortyOne(41, 'x');
  // reason is only a part of the expected message. Characters are counted from 1 there and bytes
  // from 0: Ж is character 7 of "CHLEB Ж", while the cut sequence in "ab\xC5" starts at byte 2.
  struct Case {
    const char* what;
    std::string text;
    CodePage page;
    TextKind kind;
    const char* reason;
  } cases[] = {
      {"a Cyrillic letter", "CHLEB Ж", CodePage::kWindows1250, TextKind::kLine,
       "the character 'Ж' (U+0416) at character 7 has no Windows-1250 byte"},
      {"a Windows-1250 letter Mazovia lacks", "Š", CodePage::kMazovia, TextKind::kLine,
       "(U+0160) at character 1 has no Mazovia byte"},
      {"the euro sign in Mazovia", "1 €", CodePage::kMazovia, TextKind::kLine, "(U+20AC)"},
      {"a C1 control", "a\xC2\x85", CodePage::kWindows1250, TextKind::kLine, "(U+0085)"},
      {"too long", fortyOne, CodePage::kWindows1250, TextKind::kLine, "41 characters, at most 40"},
      {"an overlong sequence", "A\xC0\x80", CodePage::kWindows1250, TextKind::kLine, "not valid UTF-8 at byte 1"},
      {"a surrogate", "\xED\xA0\x80", CodePage::kWindows1250, TextKind::kLine, "not valid UTF-8 at byte 0"},
      {"a cut sequence", "ab\xC5", CodePage::kWindows1250, TextKind::kLine, "not valid UTF-8 at byte 2"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", CodePage::kWindows1250, TextKind::kLine, "not valid UTF-8"},
      {"a lone continuation byte", "\x80", CodePage::kWindows1250, TextKind::kLine, "not valid UTF-8 at byte 0"},
      {"a CR in a one-line field", "A\rB", CodePage::kWindows1250, TextKind::kLine,
       "the control character U+000D at character 2 is not allowed"},
      {"a TAB in a one-line field", "\t", CodePage::kWindows1250, TextKind::kLine, "U+0009"},
      {"ESC in a field of control codes", "\x1B", CodePage::kWindows1250, TextKind::kControls, "U+001B"},
      {"a form feed among lines", "A\fB", CodePage::kWindows1250, TextKind::kLines, "U+000C"},
  };
  for (const Case& c : cases) {
    Converted r = Convert(c.text.c_str(), c.page, 40, c.kind);
    EXPECT_FALSE(r.ok) << c.what;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(r.message.rfind("items[1].name: ", 0), 0u) << c.what << ": " << r.message;
    EXPECT_NE(r.message.find(c.reason), std::string::npos) << c.what << ": " << r.message;
  }
}

TEST(HandleText, ControlCharactersWhereTheFieldTakesThem) {
  EXPECT_EQ(Convert("LINE 1\rLINE 2\n", CodePage::kWindows1250, 40, TextKind::kLines).bytes, "LINE 1\rLINE 2\n");
  // The form feed passes here but is refused for kLines above, and ESC is refused even for
  // kControls.
  EXPECT_EQ(Convert("\x0C", CodePage::kWindows1250, 40, TextKind::kControls).bytes, "\x0C");
}

TEST(HandleText, BackIntoUtf8StopsAtTheBuffer) {
  char out[6];
  // "ą" is two bytes: three of them and the terminating zero need seven.
  EXPECT_FALSE(FromPrinterText("\xB9\xB9\xB9", 3, CodePage::kWindows1250, out, sizeof out));
  // Two letters and the zero take five bytes. The sixth stays unused, because half of the third
  // letter would not be valid UTF-8.
  EXPECT_STREQ(out, "ąą");
  // A byte without a character is shown as U+FFFD.
  ASSERT_TRUE(FromPrinterText("\x81", 1, CodePage::kWindows1250, out, sizeof out));
  EXPECT_STREQ(out, "\xEF\xBF\xBD");
}

}  // namespace
