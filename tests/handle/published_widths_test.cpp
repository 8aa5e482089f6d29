// What zdf.h publishes for checking input before a printer is open: the
// widths are the ones the commands apply, and zdf_check_text refuses what a
// call would, naming the field and the character.
#include <gtest/gtest.h>

#include <string>

#include "handle/receipt_arguments.h"
#include "handle/receipt_check.h"
#include "protocol/field_widths.h"
#include "protocol/frame.h"
#include "protocol/strict_reply.h"
#include "zdf.h"

namespace {

namespace field = zdf::field;

// Callers build against the constants of zdf.h while the commands use their own, so changing a
// width on one side alone has to fail here.
TEST(PublishedWidths, AreTheCommandsOwn) {
  // Each row pairs a published constant with the one the core uses. The card widths are tied to
  // positions 0 to 9 of kCardTexts, so a reordering of that array shows up only where the widths
  // differ. The closing line shares kHeaderLine with the header line.
  struct {
    const char* name;
    std::size_t published;
    std::size_t core;
  } widths[] = {
      {"ZDF_MAX_HEADER_LINES", ZDF_MAX_HEADER_LINES, zdf::handle::kMaxHeaderLines},
      {"ZDF_MAX_ITEMS", ZDF_MAX_ITEMS, zdf::handle::kMaxReceiptItems},
      {"ZDF_MAX_CLOSING_LINES", ZDF_MAX_CLOSING_LINES, zdf::handle::kMaxClosingLines},
      {"ZDF_MAX_EXTENDED_LINES", ZDF_MAX_EXTENDED_LINES, zdf::handle::kMaxExtendedLines},
      {"ZDF_MAX_TAX_RATES", ZDF_MAX_TAX_RATES, zdf::strict::kMaxRates},
      {"ZDF_WIDTH_HEADER_LINE", ZDF_WIDTH_HEADER_LINE, field::kHeaderLine},
      {"ZDF_WIDTH_ITEM_NAME", ZDF_WIDTH_ITEM_NAME, field::kItemName},
      {"ZDF_WIDTH_ITEM_QUANTITY", ZDF_WIDTH_ITEM_QUANTITY, field::kItemQuantity},
      {"ZDF_WIDTH_ITEM_PRICE", ZDF_WIDTH_ITEM_PRICE, field::kItemPrice},
      {"ZDF_WIDTH_ITEM_GROSS", ZDF_WIDTH_ITEM_GROSS, field::kItemGross},
      {"ZDF_WIDTH_ITEM_DISCOUNT", ZDF_WIDTH_ITEM_DISCOUNT, field::kItemDiscount},
      {"ZDF_WIDTH_CLOSING_CODE", ZDF_WIDTH_CLOSING_CODE, field::kClosingCode},
      {"ZDF_WIDTH_CLOSING_LINE", ZDF_WIDTH_CLOSING_LINE, field::kHeaderLine},
      {"ZDF_WIDTH_CLOSING_PAYMENT", ZDF_WIDTH_CLOSING_PAYMENT, field::kClosingPayment},
      {"ZDF_WIDTH_CLOSING_TOTAL", ZDF_WIDTH_CLOSING_TOTAL, field::kClosingTotal},
      {"ZDF_WIDTH_CLOSING_DISCOUNT", ZDF_WIDTH_CLOSING_DISCOUNT, field::kClosingDiscount},
      {"ZDF_WIDTH_EXTENDED_LINE", ZDF_WIDTH_EXTENDED_LINE, field::kExtendedLine},
      {"ZDF_WIDTH_EXTENDED_TEXT", ZDF_WIDTH_EXTENDED_TEXT, field::kExtendedText},
      {"ZDF_WIDTH_CARD_TILL", ZDF_WIDTH_CARD_TILL, field::kCardTexts[0]},
      {"ZDF_WIDTH_CARD_CASHIER", ZDF_WIDTH_CARD_CASHIER, field::kCardTexts[1]},
      {"ZDF_WIDTH_CARD_RECEIPT_NUMBER", ZDF_WIDTH_CARD_RECEIPT_NUMBER, field::kCardTexts[2]},
      {"ZDF_WIDTH_CARD_PARTY", ZDF_WIDTH_CARD_PARTY, field::kCardTexts[3]},
      {"ZDF_WIDTH_CARD_TERMINAL", ZDF_WIDTH_CARD_TERMINAL, field::kCardTexts[4]},
      {"ZDF_WIDTH_CARD_NAME", ZDF_WIDTH_CARD_NAME, field::kCardTexts[5]},
      {"ZDF_WIDTH_CARD_NUMBER", ZDF_WIDTH_CARD_NUMBER, field::kCardTexts[6]},
      {"ZDF_WIDTH_CARD_EXPIRY_MONTH", ZDF_WIDTH_CARD_EXPIRY_MONTH, field::kCardTexts[7]},
      {"ZDF_WIDTH_CARD_EXPIRY_YEAR", ZDF_WIDTH_CARD_EXPIRY_YEAR, field::kCardTexts[8]},
      {"ZDF_WIDTH_CARD_AUTHORISATION", ZDF_WIDTH_CARD_AUTHORISATION, field::kCardTexts[9]},
      {"ZDF_WIDTH_CARD_AMOUNT", ZDF_WIDTH_CARD_AMOUNT, field::kWholeAmount},
      {"ZDF_WIDTH_SHIFT", ZDF_WIDTH_SHIFT, field::kShift},
      {"ZDF_WIDTH_CASHIER", ZDF_WIDTH_CASHIER, field::kCashier},
      {"ZDF_WIDTH_CASHIER_CODE", ZDF_WIDTH_CASHIER_CODE, field::kCashierNumber},
      {"ZDF_WIDTH_PACKAGING_TEXT", ZDF_WIDTH_PACKAGING_TEXT, field::kDepositText},
      {"ZDF_WIDTH_REPORT_LINE", ZDF_WIDTH_REPORT_LINE, field::kReportLine},
      {"ZDF_WIDTH_STORED_HEADER", ZDF_WIDTH_STORED_HEADER, field::kHeaderText},
      {"ZDF_WIDTH_DISPLAY_TEXT", ZDF_WIDTH_DISPLAY_TEXT, field::kDisplayText},
      {"ZDF_WIDTH_NIP", ZDF_WIDTH_NIP, field::kNip},
      {"ZDF_WIDTH_RAW_PAYLOAD", ZDF_WIDTH_RAW_PAYLOAD, zdf::kMaxPayload},
  };
  // EXPECT lets the loop run on, so one run names every width that disagrees.
  for (const auto& w : widths) EXPECT_EQ(w.published, w.core) << w.name;
}

// What a single zdf_check_text call gave back. The message is a copy of its own, so later checks
// in the same test cannot alter it.
struct Checked {
  int result;
  std::string message;
  std::size_t characters;
};

Checked Check(const char* text, std::size_t width, zdf_text_kind kind = ZDF_TEXT_LINE,
              zdf_codepage page = ZDF_CODEPAGE_WINDOWS_1250) {
  // A starting value that no text in these tests has as its length: finding 99 afterwards means
  // that the count was not written.
  std::size_t characters = 99;
  int result = zdf_check_text("/items/1/name", text, width, kind, page, &characters);
  // The check works without a printer, so its message is read with a null handle.
  return {result, zdf_error_message(nullptr), characters};
}

TEST(CheckText, CountsCharactersOfATextThatFits) {
  // The words have 6, 5 and 4 letters, which with two spaces makes 17. The text takes 26 bytes in
  // UTF-8, so a count in bytes would refuse it at this width.
  Checked c = Check("Zażółć gęślą jaźń", 17);
  EXPECT_EQ(c.result, ZDF_OK);
  EXPECT_EQ(c.characters, 17u);
  EXPECT_EQ(c.message, "");
  // A null text counts as empty and fits even a width of 0.
  EXPECT_EQ(Check(nullptr, 0).result, ZDF_OK);
  EXPECT_EQ(Check("", 0).characters, 0u);
}

// Whole messages are compared here, not parts of them. Characters count from 1 and bytes from 0:
// the tab in "A\tB" is character 2, while the bad byte in "A\xff" is byte 1. CR and LF count as
// one character each, so the ESC in the fourth case is character 5.
TEST(CheckText, RefusesNamingTheFieldAndTheCharacter) {
  struct {
    const char* text;
    std::size_t width;
    zdf_text_kind kind;
    zdf_codepage page;
    const char* message;
  } cases[] = {
      {"Zażółć gęślą jaźń", 16, ZDF_TEXT_LINE, ZDF_CODEPAGE_WINDOWS_1250, "/items/1/name: 17 characters, at most 16"},
      {"Crème", 40, ZDF_TEXT_LINE, ZDF_CODEPAGE_WINDOWS_1250,
       "/items/1/name: the character 'è' (U+00E8) at character 3 has no Windows-1250 byte"},
      {"A\tB", 40, ZDF_TEXT_LINE, ZDF_CODEPAGE_WINDOWS_1250,
       "/items/1/name: the control character U+0009 at character 2 is not allowed in this field"},
      {"A\r\nB\x1b", 40, ZDF_TEXT_LINES, ZDF_CODEPAGE_WINDOWS_1250,
       "/items/1/name: the control character U+001B at character 5 is not allowed in this field"},
      {"A\xff", 40, ZDF_TEXT_LINE, ZDF_CODEPAGE_WINDOWS_1250, "/items/1/name: not valid UTF-8 at byte 1"},
      {"€", 40, ZDF_TEXT_LINE, ZDF_CODEPAGE_MAZOVIA, "/items/1/name: the character '€' (U+20AC) at character 1 has no Mazovia byte"},
  };
  // The first case is the 17-character text from the test above with a width of 16, so it is
  // refused for a single character.
  for (const auto& c : cases) {
    Checked got = Check(c.text, c.width, c.kind, c.page);
    EXPECT_EQ(got.result, ZDF_E_ARGUMENT) << c.message;
    EXPECT_EQ(got.message, c.message);
    EXPECT_EQ(got.characters, 99u) << "a refused text leaves the count alone";
  }
  // What each kind takes that the one before refuses.
  EXPECT_EQ(Check("A\r\nB", 40, ZDF_TEXT_LINES).result, ZDF_OK);
  // The literal is split after \x07 because B is a hex digit and would otherwise become part of
  // the escape.
  EXPECT_EQ(Check("A\x07" "B", 40, ZDF_TEXT_CONTROLS).result, ZDF_OK);
  // Mazovia does have a byte for ą, so the refusal of the euro sign above is about that character
  // and not about the code page.
  EXPECT_EQ(Check("ą", 40, ZDF_TEXT_LINE, ZDF_CODEPAGE_MAZOVIA).result, ZDF_OK);
}

// An enum parameter can still carry a number outside its named values, so the casts stand for a
// caller that passes one. Such a call must be refused even though the text "A" would fit.
TEST(CheckText, RefusesAKindOrCodePageItDoesNotKnow) {
  // The last argument is null: a caller that does not want the count may leave it out.
  EXPECT_EQ(zdf_check_text("TEXT", "A", 1, static_cast<zdf_text_kind>(7), ZDF_CODEPAGE_WINDOWS_1250, nullptr),
            ZDF_E_ARGUMENT);
  // The given name leads the message, just as it does when the text itself is refused.
  EXPECT_STREQ(zdf_error_message(nullptr), "TEXT: kind 7 is none of ZDF_TEXT_LINE, ZDF_TEXT_LINES, ZDF_TEXT_CONTROLS");
  // With no name given, the message starts with "text" in its place.
  EXPECT_EQ(zdf_check_text(nullptr, "A", 1, ZDF_TEXT_LINE, static_cast<zdf_codepage>(2), nullptr), ZDF_E_ARGUMENT);
  EXPECT_STREQ(zdf_error_message(nullptr),
               "text: code page 2 is none of ZDF_CODEPAGE_WINDOWS_1250, ZDF_CODEPAGE_MAZOVIA");
}

}  // namespace
