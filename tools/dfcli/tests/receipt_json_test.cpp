// The JSON receipt: what a good one becomes, and the message for each kind of
// bad one.
#include <gtest/gtest.h>

#include "dfcli_process.h"
#include "input_error.h"
#include "receipt_json.h"

namespace dfcli {
namespace {

// Feeds JSON text straight to ReadReceipts, with no dfcli process and no printer, and checks
// either the ReceiptInput values or the text of the InputError. Amounts are compared as integers
// in hundredths, so "7.00" is 700. ReceiptView then presents a ReceiptInput as the zdf_receipt
// struct, which two tests inspect. The tests of bad input go through Refusal, which turns the
// exception into a string; an empty string means the text was accepted, and an exception of
// another type passes through and fails the test.
std::string Refusal(const std::string& text) {
  try {
    ReadReceipts(text, "r.json");
  } catch (const InputError& e) {
    return e.what();
  }
  return "";
}

TEST(ReceiptJson, TheExampleWithComputedValuesAndTotal) {
  std::vector<ReceiptInput> receipts =
      ReadReceipts(dfcli_test::ReadFile(DFCLI_EXAMPLES "/receipt.json"), "receipt.json");
  // Fatal, because r below refers to element 0, which an empty vector does not have.
  ASSERT_EQ(receipts.size(), 1u);
  const ReceiptInput& r = receipts[0];
  // A lone receipt keeps the plain source name; a receipt from an array has its index added, as in
  // batch.json[0].
  EXPECT_EQ(r.source, "receipt.json");
  EXPECT_EQ(r.cashier, "KASA1");
  ASSERT_EQ(r.header.size(), 2u);
  ASSERT_EQ(r.items.size(), 3u);
  EXPECT_EQ(r.items[0].name, "CHLEB");
  EXPECT_EQ(r.items[0].gross, 700);
  EXPECT_EQ(r.items[1].gross, 899);  // computed: 1 x 8.99
  EXPECT_EQ(r.items[1].discount, 100);
  // The quantity stays text, so the trailing zero of "1.250" survives.
  EXPECT_EQ(r.items[2].quantity, "1.250");
  EXPECT_EQ(r.items[2].rate, 'C');
  EXPECT_EQ(r.items[2].gross, 525);
  // gross is the value before the item's discount, so the discount is taken off separately: 700 +
  // 899 - 100 + 525 = 2024.
  EXPECT_EQ(r.total, 700 + 899 - 100 + 525);
  EXPECT_EQ(r.payment, 5000);
  ASSERT_EQ(r.extraLines.size(), 1u);
  EXPECT_FALSE(r.hasCard);

  ReceiptView view(r);
  const zdf_receipt* z = view.Get();
  EXPECT_EQ(z->item_count, 3u);
  EXPECT_STREQ(z->items[1].name, "MASŁO EXTRA");
  EXPECT_EQ(z->items[1].discount, 100);
  EXPECT_EQ(z->header_line_count, 2u);
  EXPECT_STREQ(z->closing.cashier, "KASA1");
  EXPECT_EQ(z->closing.total, r.total);
  EXPECT_EQ(z->closing.extra_line_count, 1u);
  // hasCard being false shows up in the struct as a null pointer, not as an empty card slip.
  EXPECT_EQ(z->card, nullptr);
}

TEST(ReceiptJson, ABatchWithDiscountAndCardSlip) {
  std::vector<ReceiptInput> receipts = ReadReceipts(R"([
    {"items": [{"name": "A", "quantity": 3, "rate": "A", "price": "1.10"}], "discount": "0.30"},
    {"items": [{"name": "B", "quantity": "0.5", "rate": "B", "price": "0.03"}], "payment": "1.00",
     "card": {"card_name": "VISA", "card_number": "4111", "refund": true}}
  ])",
                                                    "batch.json");
  ASSERT_EQ(receipts.size(), 2u);
  EXPECT_EQ(receipts[0].source, "batch.json[0]");
  // The JSON number 3 becomes the text "3", the same form a quoted quantity has.
  EXPECT_EQ(receipts[0].items[0].quantity, "3");
  EXPECT_EQ(receipts[0].total, 300);  // 3.30 less 0.30
  EXPECT_EQ(receipts[0].payment, 300);  // exactly the total when not given
  EXPECT_EQ(receipts[1].items[0].gross, 2);  // 0.015 rounds away from zero
  ASSERT_TRUE(receipts[1].hasCard);
  EXPECT_EQ(receipts[1].card.amount, 2);  // the total when not given
  ReceiptView view(receipts[1]);
  // Fatal, because the next lines dereference the pointer.
  ASSERT_NE(view.Get()->card, nullptr);
  // "refund": true in the JSON is what sets this to 1.
  EXPECT_EQ(view.Get()->card->stored, 1);
  EXPECT_STREQ(view.Get()->card->card_name, "VISA");
  // A key left out gives an empty string; a null pointer would fail this comparison.
  EXPECT_STREQ(view.Get()->card->till, "");
}

TEST(ReceiptJson, MalformedJsonNamesLineAndColumn) {
  // The second comma is the culprit: four spaces, then {"name": "A", fill columns 1 to 17 of the
  // third line, so it stands at 18.
  EXPECT_EQ(Refusal("{\n  \"items\": [\n    {\"name\": \"A\",, }\n"),
            "r.json: line 3, column 18: malformed JSON: syntax error while parsing object key - unexpected ','; "
            "expected string literal");
  // Columns count characters: the three Polish letters are six bytes.
  std::string message = Refusal("{\"cashier\": \"ŻÓŁW\" \"items\": []}");
  // Column 26 is the closing quote of "items", the token that was not expected; counted in bytes
  // it would be 29. rfind with position 0 matches at the very start or not at all, so this is a
  // test for a prefix.
  EXPECT_EQ(message.rfind("r.json: line 1, column 26: malformed JSON:", 0), 0u) << message;
  message = Refusal("");
  EXPECT_EQ(message.rfind("r.json: line 1, column 1: malformed JSON:", 0), 0u) << message;
}

TEST(ReceiptJson, EachBadFieldIsNamed) {
  // The valid item the cases are built from. It is worth 2 x 3.50 = 7.00, the figure that the
  // total, discount, payment and gross messages refer to.
  const std::string item = R"({"name": "CHLEB", "quantity": "2", "rate": "A", "price": "3.50"})";
  // rest goes in after the items array as it is, so it has to bring its own leading comma.
  auto with = [&](const std::string& items, const std::string& rest = "") {
    return "{\"items\": [" + items + "]" + rest + "}";
  };
  // Returns the item with one key changed, or added if it is not there. value is raw JSON: a
  // string brings its own quotes, which is how "price" can also be given as the bare number 3.5.
  auto itemWith = [&](const std::string& key, const std::string& value) {
    std::string i = item;
    std::size_t at = i.find("\"" + key + "\"");
    // For "gross" the closing brace is cut off and put back after the new pair, giving ...,
    // "price": "3.50", "gross": "7.01"}.
    if (at == std::string::npos) return i.substr(0, i.size() - 1) + ", \"" + key + "\": " + value + "}";
    // The + 2 steps over the colon and the one space after it, and the old value ends at the next
    // comma or brace. Values in item must therefore contain neither character, and the spacing
    // must stay as it is.
    std::size_t start = i.find(':', at) + 2, end = i.find_first_of(",}", start);
    return i.substr(0, start) + value + i.substr(end);
  };
  struct Case {
    std::string json;
    // The start of the expected message, so a case may stop early, as the one for "itmes" does
    // within the list of known keys. The cases for texts that are too long sit one character over
    // the limit: 41 for 40, 29 for 28, 21 for 20.
    const char* message;
  } cases[] = {
      {"[]", "r.json: the batch: no receipt in it"},
      {"7", "r.json: the receipt: must be an object, not a number"},
      {"{}", "r.json: items: missing"},
      {with(""), "r.json: items: 0 items, 1 to 255 go on a receipt"},
      {with(item, ", \"itmes\": []"), "r.json: the receipt: unknown key \"itmes\" (known: cashier, header, items"},
      {with(itemWith("price", "\"3.505\"")),
       "r.json: items[0].price: \"3.505\" is not an amount in złoty with at most two decimals"},
      {with(itemWith("price", "3.5")), "r.json: items[0].price: an amount is a string such as \"3.50\", not a number"},
      {with(itemWith("price", "\"-3.50\"")), "r.json: items[0].price: \"-3.50\" is not an amount"},
      {with(itemWith("quantity", "\"0\"")), "r.json: items[0].quantity: \"0\" is not a quantity above zero"},
      {with(itemWith("quantity", "\"2,5\"")), "r.json: items[0].quantity: \"2,5\" is not a quantity"},
      {with(itemWith("rate", "\"H\"")), "r.json: items[0].rate: \"H\" is not a tax-rate letter A to G"},
      {with(itemWith("rate", "\"a\"")), "r.json: items[0].rate: \"a\" is not a tax-rate letter A to G"},
      {with(itemWith("name", "\"" + std::string(41, 'X') + "\"")),
       "r.json: items[0].name: 41 characters, the printer's field holds at most 40"},
      {with(itemWith("name", "\"\"")), "r.json: items[0].name: empty"},
      {with(itemWith("name", "\"KOT ☃\"")), "r.json: items[0].name: character U+2603"},
      {with(itemWith("gross", "\"7.01\"")), "r.json: items[0].gross: 7.01 is not 2 x 3.50 = 7.00"},
      {with(itemWith("discount", "\"7.01\"")),
       "r.json: items[0].discount: 7.01 is more than the item's value 7.00"},
      {with(item, ", \"total\": \"7.50\""), "r.json: total: 7.50 is not the items' 7.00 = 7.00"},
      {with(item, ", \"discount\": \"1.00\", \"total\": \"7.00\""),
       "r.json: total: 7.00 is not the items' 7.00 less the discount 1.00 = 6.00"},
      {with(item, ", \"discount\": \"8.00\""), "r.json: discount: 8.00 is more than the items' 7.00"},
      {with(item, ", \"payment\": \"6.99\""), "r.json: payment: 6.99 does not cover the total 7.00"},
      {with(item, ", \"cashier\": \"" + std::string(29, 'K') + "\""),
       "r.json: cashier: 29 characters, the printer's field holds at most 28"},
      {with(item, ", \"header\": [\"1\", \"2\", \"3\", \"4\"]"), "r.json: header: 4 lines, at most 3"},
      {with(item, ", \"header\": [\"1\", 2]"), "r.json: header[1]: must be a string, not a number"},
      {with(item, ", \"extra_lines\": [\"" + std::string(41, 'E') + "\"]"),
       "r.json: extra_lines[0]: 41 characters, the printer's field holds at most 40"},
      {with(item, ", \"card\": {\"card_number\": \"" + std::string(21, '4') + "\"}"),
       "r.json: card.card_number: 21 characters, the printer's field holds at most 20"},
      {with(item, ", \"card\": {\"refund\": 1}"), "r.json: card.refund: must be true or false"},
      {with(item, ", \"card\": {\"pin\": \"1234\"}"), "r.json: card: unknown key \"pin\""},
      {"[" + with(item) + ", " + with(itemWith("price", "\"x\"")) + "]",
       "r.json: [1].items[0].price: \"x\" is not an amount"},
  };
  for (const Case& c : cases) {
    std::string message = Refusal(c.json);
    // If the text was wrongly accepted, message is empty, the prefix is not found and the case
    // fails.
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.json << "\n  gave: " << message;
  }
}

}  // namespace
}  // namespace dfcli
