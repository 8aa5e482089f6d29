// The whole receipt's checks before anything is sent: a sound receipt passes,
// and each fault is refused with the member that carries it.
#include "handle/receipt_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using zdf::handle::CheckReceipt;
using zdf::handle::Message;

// Three items (the second with a discount), a receipt discount, a payment
// above the total and a card slip.
struct SoundReceipt {
  const char* headerLines[1] = {"ZAMÓWIENIE 17"};
  // Each entry runs name, quantity as decimal text, rate, price, gross, discount, with amounts in
  // grosz. The gross is quantity times price before the discount: 3 x 115 = 345, 2 x 350 = 700,
  // and 0.5 x 229 = 114.5, rounded up to 115.
  zdf_item items[3] = {
      {"HERBATA", "3", 'A', 115, 345, 0}, {"CHLEB ŻYTNI", "2", 'A', 350, 700, 50}, {"MLEKO", "0.5", 'B', 229, 115, 0}};
  const char* extraLines[1] = {"DZIĘKUJEMY"};
  zdf_card_slip card{};
  zdf_receipt receipt{};

  // The receipt points into this object's own arrays and card, so a copy would still point at the
  // original. Each test therefore builds its own SoundReceipt and changes it in place.
  SoundReceipt() {
    receipt.header_lines = headerLines;
    receipt.header_line_count = 1;
    receipt.items = items;
    receipt.item_count = 3;
    receipt.closing.number = 1;
    receipt.closing.cashier = "KASA 1";
    // Larger than the total of 1010, which is allowed; only a payment below the total is a fault.
    receipt.closing.payment = 2000;
    // 345 + 650 + 115 = 1110, less 100.
    receipt.closing.discount = 100;
    receipt.closing.total = 1010;
    receipt.closing.extra_lines = extraLines;
    receipt.closing.extra_line_count = 1;
    card.card_name = "VISA";
    card.amount = 1010;
    receipt.card = &card;
  }
};

TEST(ReceiptCheck, ASoundReceiptPasses) {
  SoundReceipt r;
  Message why;
  std::size_t item = 99;
  EXPECT_TRUE(CheckReceipt(&r.receipt, zdf::CodePage::kWindows1250, &item, &why)) << why.text;
  // Half a grosz rounds up: 0.5 x 2.29 = 1.145 is 1.15.
  r.items[2].gross = 114;
  // The total moves down with the gross, 345 + 650 + 114 - 100 = 1009, so the sum still adds up
  // and the wrongly rounded gross is the only fault left to find.
  r.receipt.closing.total = 1009;
  EXPECT_FALSE(CheckReceipt(&r.receipt, zdf::CodePage::kWindows1250, &item, &why));
}

// Several cases sit just past a limit: 256 items, 41 characters, a discount of 701 on 700, a
// payment of 1009 for 1010. Some break more than one rule, and the message pins which is reported:
// a receipt discount of 1111 also upsets the total, yet the discount must be named. The counts of
// 256 items and 4 header lines exceed the arrays behind them, so they must be refused before the
// entries are read.
TEST(ReceiptCheck, EachFaultIsNamed) {
  struct Case {
    const char* what;
    // Changes a sound receipt in place, so whatever it does not touch stays valid.
    std::function<void(SoundReceipt&)> spoil;
    // The index CheckReceipt must report; faults outside the items expect 0, the same value as a
    // fault in the first item, so only the message tells those apart.
    std::size_t item;
    // Only the start of the expected text, so a case can leave out the wording that follows the
    // member and value.
    const char* message;
  } cases[] = {
      {"no items", [](SoundReceipt& r) { r.receipt.item_count = 0; }, 0,
       "receipt.item_count: 0, a receipt has 1 to 255 items"},
      {"too many items", [](SoundReceipt& r) { r.receipt.item_count = 256; }, 0, "receipt.item_count: 256"},
      {"a header line too long",
       [](SoundReceipt& r) { r.headerLines[0] = "0123456789012345678901234567890123456789X"; }, 0,
       "receipt.header_lines[0]: 41 characters, at most 40"},
      {"four header lines", [](SoundReceipt& r) { r.receipt.header_line_count = 4; }, 0,
       "receipt.header_lines: 4 lines, at most 3"},
      {"a wrong gross", [](SoundReceipt& r) { r.items[0].gross = 346; }, 0,
       "receipt.items[0].gross: 346, but 3 x 115 is 345"},
      {"a letter outside the page", [](SoundReceipt& r) { r.items[1].name = "ХЛЕБ"; }, 1,
       "receipt.items[1].name: the character 'Х' (U+0425)"},
      {"a discount above the gross", [](SoundReceipt& r) { r.items[1].discount = 701; }, 1,
       "receipt.items[1].discount: 701 is more than the gross 700"},
      {"a negative price", [](SoundReceipt& r) { r.items[2].price = -229; }, 2,
       "receipt.items[2].price: -229 is negative"},
      {"a price the field cannot hold", [](SoundReceipt& r) { r.items[2].price = 1000000001; }, 2,
       "receipt.items[2].price: 1000000001 goes as \"10000000.01\""},
      {"no quantity", [](SoundReceipt& r) { r.items[2].quantity = "pół"; }, 2, "receipt.items[2].quantity: \"p"},
      {"an unknown rate", [](SoundReceipt& r) { r.items[0].rate = 'H'; }, 0, "receipt.items[0].rate: 0x48"},
      {"no name", [](SoundReceipt& r) { r.items[0].name = ""; }, 0, "receipt.items[0].name: empty"},
      {"a total that does not add up", [](SoundReceipt& r) { r.receipt.closing.total = 1110; }, 0,
       "receipt.closing.total: 1110, but the items less the discount make 1010"},
      {"a payment short of the total", [](SoundReceipt& r) { r.receipt.closing.payment = 1009; }, 0,
       "receipt.closing.payment: 1009 does not cover the total 1010"},
      {"a receipt discount above the items", [](SoundReceipt& r) { r.receipt.closing.discount = 1111; }, 0,
       "receipt.closing.discount: 1111 is more than the items' 1110"},
      {"a cashier code too long",
       [](SoundReceipt& r) { r.receipt.closing.cashier = "0123456789012345678901234567890"; }, 0,
       "receipt.closing.cashier: 31 characters, at most 28"},
      {"a closing number over 255", [](SoundReceipt& r) { r.receipt.closing.number5 = 256; }, 0,
       "receipt.closing.number5: 256 is out of range 0 to 255"},
      {"an extra line list without lines", [](SoundReceipt& r) { r.receipt.closing.extra_lines = nullptr; }, 0,
       "receipt.closing.extra_lines: NULL with 1 lines"},
      {"a card number too long", [](SoundReceipt& r) { r.card.card_number = "123456789012345678901"; }, 0,
       "receipt.card.card_number: 21 characters, at most 20"},
      {"a negative card amount", [](SoundReceipt& r) { r.card.amount = -1; }, 0, "receipt.card.amount: -1 is negative"},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so one case's fault cannot carry over and hide the next.
    SoundReceipt r;
    c.spoil(r);
    Message why;
    // No case expects 99, so a match below proves that CheckReceipt set the index, even where 0 is
    // expected.
    std::size_t item = 99;
    EXPECT_FALSE(CheckReceipt(&r.receipt, zdf::CodePage::kWindows1250, &item, &why)) << c.what;
    // With a start position of 0, rfind can match only at the very beginning, so the message has
    // to open with the faulty member's name.
    EXPECT_EQ(std::string(why.text).rfind(c.message, 0), 0u) << c.what << ": " << why.text;
    EXPECT_EQ(item, c.item) << c.what;
  }
}

}  // namespace
