// The card payment slips as they reach a printer on a pty.
#include <gtest/gtest.h>

#include <string>

#include "legacy/default_printer.h"
#include "support/command_wire.h"
#include "zorbikdf.h"

using zdf_test::Framed;

namespace {

using SlipExport = int ZDFCALL (*)(unsigned, unsigned, const char*, const char*, const char*, const char*, const char*,
                                   const char*, const char*, const char*, const char*, const char*, unsigned);

// One set of arguments for a slip call. A test starts from these defaults, changes only the fields
// it is about and calls Send, which fits either export because DfTrsCard and DfStoCard share one
// signature.
struct Slip {
  unsigned number1 = 1, number2 = 2;
  // The pointers are borrowed, so a string put in here must live until Send has returned.
  const char* texts[10] = {"01", "00005", "000000000123", "SHOP", "T0000001", "CARD", "************1234", "12",
                           "09", ""};
  // In hundredths: 12345 goes out as "123.45/".
  unsigned kwota = 12345;

  int Send(SlipExport fn) const {
    return fn(number1, number2, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6], texts[7],
              texts[8], texts[9], kwota);
  }
};

struct Case {
  const char* what;
  Slip slip;
  std::string payload;  // with "#g"; DfStoCard sends "#h" in its place
};

class CardSlips : public zdf_test::CommandWire {
 protected:
  // Each case goes out once through each export.
  void Run(const Case* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const Slip& s = cases[i].slip;
      std::string stored = cases[i].payload;
      // The payload must contain "#g". Without it find returns npos, npos + 1 wraps to 0, and the
      // first character would be overwritten instead of the command letter.
      stored[stored.find("#g") + 1] = 'h';
      // The 6 extra bytes are the frame around the payload: ESC P, two check sum digits, ESC and a
      // backslash.
      EXPECT_FRAME(Wire([&] { return s.Send(DfTrsCard); }, cases[i].payload.size() + 6), Framed(cases[i].payload),
                   std::string("DfTrsCard: ") + cases[i].what);
      EXPECT_FRAME(Wire([&] { return s.Send(DfStoCard); }, stored.size() + 6), Framed(stored),
                   std::string("DfStoCard: ") + cases[i].what);
    }
  }
};

// The check sums stand here as literals, so this test does not lean on Framed. The sum is the XOR
// of the payload bytes starting from 0xFF, and since 'g' and 'h' differ by 0x0F, FC for one
// command becomes F3 for the other.
TEST_F(CardSlips, WorkedExampleCarriesItsCheckSums) {
  const std::string payload = "1;2#g01\r00005\r000000000123\rSHOP\rT0000001\rCARD\r************1234\r12\r09\r\r123.45/";
  EXPECT_FRAME(Wire([] { return Slip{}.Send(DfTrsCard); }, payload.size() + 6), "\x1BP" + payload + "FC\x1B\\",
               "DfTrsCard");
  std::string stored = payload;
  // Index 4 is the command letter, after "1;2#".
  stored[4] = 'h';
  EXPECT_FRAME(Wire([] { return Slip{}.Send(DfStoCard); }, stored.size() + 6), "\x1BP" + stored + "F3\x1B\\",
               "DfStoCard");
}

TEST_F(CardSlips, EachTextIsCutToItsOwnWidth) {
  // Every text 25 characters long, each with its own letter, so that a width
  // used for the wrong field shows.
  static const std::string longTexts[10] = {
      std::string(25, 'a'), std::string(25, 'b'), std::string(25, 'c'), std::string(25, 'd'), std::string(25, 'e'),
      std::string(25, 'f'), std::string(25, 'g'), std::string(25, 'h'), std::string(25, 'i'), std::string(25, 'j')};
  Slip cut;
  for (int i = 0; i < 10; ++i) cut.texts[i] = longTexts[i].c_str();
  Slip empty;
  // Empty texts still send their ten carriage returns, so the printer can count the fields, and
  // the amount 0 goes out as "0/".
  empty.number1 = empty.number2 = 0;
  for (const char*& t : empty.texts) t = "";
  empty.kwota = 0;
  // Only two texts are too long here: the till keeps 2 of its 3 characters and the card number 20
  // of its 25, while the fields around them stay whole.
  Slip tillAndCard;
  tillAndCard.texts[0] = "123";
  tillAndCard.texts[6] = "1234567890123456789012345";
  const Case cases[] = {
      {"all texts of 25", cut,
       "1;2#gaa\rbbbbb\rcccccccccccc\rddddddddddddddd\reeeeeeee\rffffffffffffffff\rgggggggggggggggggggg\rhh\rii\r"
       "jjjjjjjjj\r123.45/"},
      {"all texts empty", empty, "0;0#g\r\r\r\r\r\r\r\r\r\r0/"},
      {"till 123 and a card number of 25", tillAndCard,
       "1;2#g12\r00005\r000000000123\rSHOP\rT0000001\rCARD\r12345678901234567890\r12\r09\r\r123.45/"},
  };
  Run(cases, sizeof cases / sizeof cases[0]);
}

// The numbers wrap at 256: 300 becomes 44 and 0x141, which is 321, becomes 65.
TEST_F(CardSlips, NumbersTakeTheLowByteAndTheAmountIsWholeAndUnsigned) {
  Slip largest;
  largest.number1 = 256;
  largest.number2 = 300;
  largest.kwota = 0xFFFFFFFFu;
  Slip negative;
  negative.number1 = 0x141;
  negative.number2 = 255;
  // As unsigned this is 4294967295 hundredths, hence "42949672.95/" and no minus sign.
  negative.kwota = static_cast<unsigned>(-1);
  Slip whole;
  whole.kwota = 100;
  // The closing pair of carriage returns ends the ninth text and the empty tenth one.
  const std::string texts = "01\r00005\r000000000123\rSHOP\rT0000001\rCARD\r************1234\r12\r09\r\r";
  const Case cases[] = {
      {"256, 300 and 0xFFFFFFFF", largest, "0;44#g" + texts + "42949672.95/"},
      {"0x141, 255 and -1", negative, "65;255#g" + texts + "42949672.95/"},
      {"a whole amount", whole, "1;2#g" + texts + "1/"},
  };
  Run(cases, sizeof cases / sizeof cases[0]);
}

// No fixture connects first, so the write fails; the return value 0 is the only sign of it.
TEST(CardSlipsWithoutLink, AFailedWriteReturnsZeroAndRecordsNothing) {
  EXPECT_EQ(Slip{}.Send(DfTrsCard), 0);
  EXPECT_EQ(Slip{}.Send(DfStoCard), 0);
  EXPECT_EQ(zdf::ThePrinter().Errors().Flags(), 0u);
  EXPECT_STREQ(zdf::ThePrinter().Errors().Text(), "");
}

}  // namespace
