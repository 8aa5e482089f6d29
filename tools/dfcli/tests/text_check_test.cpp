// Texts the printer's fields can hold: the code page, control characters,
// UTF-8 itself and the field's length, counted in characters.
#include <gtest/gtest.h>

#include "input_error.h"
#include "text_check.h"

namespace dfcli {
namespace {

// Calls CheckText directly with a field name and a limit, and compares the InputError text it
// throws. Refusal returns that text, or an empty string when CheckText accepts the input, so the
// good cases expect "" and the bad ones the start of a message. Positions in the messages count
// from 1.
std::string Refusal(const std::string& text, std::size_t max) {
  try {
    CheckText(text, max, "items[0].name");
  } catch (const InputError& e) {
    return e.what();
  }
  return "";
}

TEST(TextCheck, TakesPolishAndTheRestOfWindows1250) {
  // The empty text passes too. All of these are far shorter than 40 characters, so length plays no
  // part.
  for (const char* text : {"", "CHLEB", "Zażółć gęślą jaźń", "ZAŻÓŁĆ GĘŚLĄ JAŹŃ", "cena 5 €", "„cytat” – §1", "Ä ö ü ß"}) {
    EXPECT_EQ(Refusal(text, 40), "") << text;
  }
}

TEST(TextCheck, CountsCharactersNotBytes) {
  // Twenty one-byte letters and twenty two-byte ones make 60 bytes but 40 characters, exactly the
  // limit.
  std::string forty(20, 'A');
  for (int i = 0; i < 20; ++i) forty += "ż";  // two bytes each
  EXPECT_EQ(CharacterCount(forty), 40u);
  EXPECT_EQ(Refusal(forty, 40), "");
  EXPECT_EQ(Refusal(forty + "A", 40), "items[0].name: 41 characters, the printer's field holds at most 40");
}

TEST(TextCheck, NamesTheFieldAndTheCharacter) {
  struct Case {
    std::string text;
    // Only the start of the message. Characters are located by character, broken UTF-8 by byte:
    // "AB\xC5" ends in a lead byte with nothing after it, hence byte 3.
    const char* message;
  } cases[] = {
      {"SNOW\xE2\x98\x83", "items[0].name: character U+2603 (\"\xE2\x98\x83\") at character 5 is not in the printer's "
                           "code page (Windows-1250)"},
      {"\xD0\x96", "items[0].name: character U+0416 (\"\xD0\x96\") at character 1 is not in the printer's code page"},
      {"A\rB", "items[0].name: control character U+000D at character 2"},
      {"A\x1B", "items[0].name: control character U+001B at character 2"},
      {"AB\xC5", "items[0].name: not valid UTF-8 at byte 3"},
      {"\xC0\x80", "items[0].name: not valid UTF-8 at byte 1"},        // an overlong NUL
      {"\xED\xA0\x80", "items[0].name: not valid UTF-8 at byte 1"},    // a surrogate
      {"\xF4\x90\x80\x80", "items[0].name: not valid UTF-8 at byte 1"}, // past U+10FFFF
  };
  for (const Case& c : cases) {
    std::string message = Refusal(c.text, 40);
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
  }
}

}  // namespace
}  // namespace dfcli
