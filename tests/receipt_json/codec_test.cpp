/*
 * Holds the receipt JSON codec to exact results, from the text of a document to the zdf::Receipt
 * made of it and back to canonical JSON. Amounts are złoty strings in JSON and whole grosze in the
 * structs, so "3.50" on one side is 350 on the other. The decoding tests check the derived values
 * and the full wording and place of refusals; the encoding and result tests start from the decoded
 * kGood, so they rest on decoding being right. The last test takes the złoty parser and formatter
 * by themselves. No printer is involved, and the tests share constants only, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zdf_receipt_json.hpp"

namespace {

using zdf::receipt_json::DecodeError;
namespace rj = zdf::receipt_json;

// A receipt of two items that decodes; each case changes one thing of it.
const char* const kGood = R"({"cashier": "KASA1", "header": ["Sklep"],
  "items": [{"name": "CHLEB", "quantity": "2", "rate": "A", "price": "3.50"},
            {"name": "MASŁO", "quantity": "0.5", "rate": "B", "price": "7.99", "discount": "0.50"}],
  "discount": "1.00", "payment": "20", "extra_lines": ["Dziękujemy"]})";

// Turns a decode into a string that can be compared: the refusal's what() text, or "(decoded)"
// when the document was accepted, so a wrongly accepted document shows up as a readable mismatch.
// Only DecodeError is caught; another exception type leaves the helper and fails the test that
// called it.
std::string ErrorOf(const std::string& text) {
  try {
    rj::DecodeText(text);
  } catch (const DecodeError& e) {
    return e.what();
  }
  return "(decoded)";
}

// kGood gives no gross and no total, so both come from the decoder: 2 x 3.50 is 700 grosze, and
// the total is 700 + 400 - 50 (item discount) - 100 (receipt discount) = 950.
TEST(ReceiptDecode, TakesAReceiptAndWorksOutWhatItLeavesOut) {
  zdf::Receipt r = rj::DecodeText(kGood);
  // An ASSERT, because the lines below index items[0] and items[1].
  ASSERT_EQ(r.items.size(), 2u);
  EXPECT_EQ(r.items[1].name, "MASŁO");
  EXPECT_EQ(r.items[0].gross, 700);
  EXPECT_EQ(r.items[1].gross, 400);  // 0.5 x 7.99 = 3.995, half a grosz away from zero
  EXPECT_EQ(r.items[1].discount, 50);
  EXPECT_EQ(r.closing.discount, 100);
  EXPECT_EQ(r.closing.total, 950);
  EXPECT_EQ(r.closing.payment, 2000);
  // kGood has no "number" member; 1 is what the decoder fills in.
  EXPECT_EQ(r.closing.number, 1u);
  EXPECT_EQ(r.closing.cashier, "KASA1");
  EXPECT_EQ(r.header_lines, std::vector<std::string>{"Sklep"});
  EXPECT_FALSE(r.card.has_value());
}

// One refused document: a label for the failure output, the JSON text, and the whole message
// expected, so a change of wording in the codec has to be made here too.
struct Case {
  const char* name;
  const char* document;
  const char* message;
};

// Each refusal names its field by JSON pointer and says what is wrong.
const Case kRefusals[] = {
    {"not an object", R"([1])", "the receipt: must be an object, not an array"},
    {"unknown member", R"({"items": [], "colour": 1})",
     "/colour: unknown member (known: header, cashier, items, discount, total, payment, extra_lines, card, number, "
     "number3, number5)"},
    {"no items", R"({"items": []})", "/items: 0 items, 1 to 255 go on a receipt"},
    {"missing price", R"({"items": [{"name": "A", "quantity": "1", "rate": "A"}]})", "/items/0/price: missing"},
    {"price as a number",
     R"({"items": [{"name": "A", "quantity": "1", "rate": "A", "price": "1"}, {"name": "B", "quantity": "1", "rate": "A", "price": 3.5}]})",
     "/items/1/price: an amount is a string such as \"3.50\", not a number"},
    {"three decimals", R"({"items": [{"name": "A", "quantity": "1", "rate": "A", "price": "3.505"}]})",
     "/items/0/price: \"3.505\" is not an amount in złoty with at most two decimals, 0 to 21474836.47 (such as "
     "\"3.50\")"},
    {"price wider than its field", R"({"items": [{"name": "A", "quantity": "1", "rate": "A", "price": "10000000"}]})",
     "/items/0/price: 10000000.00 is 11 characters as the printer writes it, the field takes 10"},
    {"name too long", R"({"items": [{"name": "12345678901234567890123456789012345678901", "quantity": "1", "rate": "A", "price": "1"}]})",
     "/items/0/name: 41 characters, at most 40"},
    {"character without a byte", R"({"items": [{"name": "Crème ☕", "quantity": "1", "rate": "A", "price": "1"}]})",
     "/items/0/name: the character 'è' (U+00E8) at character 3 has no Windows-1250 byte"},
    {"control character", R"({"cashier": "A\tB", "items": [{"name": "A", "quantity": "1", "rate": "A", "price": "1"}]})",
     "/cashier: the control character U+0009 at character 2 is not allowed in this field"},
    {"zero quantity", R"({"items": [{"name": "A", "quantity": "0.000", "rate": "A", "price": "1"}]})",
     "/items/0/quantity: \"0.000\" is no quantity above 0 (digits, at most three decimals)"},
    {"rate out of range", R"({"items": [{"name": "A", "quantity": "1", "rate": "H", "price": "1"}]})",
     "/items/0/rate: \"H\" is not a tax-rate letter A to G"},
    {"gross that is not quantity x price",
     R"({"items": [{"name": "A", "quantity": "2", "rate": "A", "price": "3.50", "gross": "7.01"}]})",
     "/items/0/gross: 7.01, but 2 x 3.50 is 7.00"},
    {"item discount above its value",
     R"({"items": [{"name": "A", "quantity": "1", "rate": "A", "price": "1", "discount": "1.01"}]})",
     "/items/0/discount: 1.01 is more than the item's value 1.00"},
    {"total that is not the items'",
     R"({"items": [{"name": "A", "quantity": "2", "rate": "A", "price": "3.50"}], "total": "6.00"})",
     "/total: 6.00, but the items come to 7.00"},
    {"total that forgets the discount",
     R"({"items": [{"name": "A", "quantity": "2", "rate": "A", "price": "3.50"}], "discount": "1", "total": "7.00"})",
     "/total: 7.00, but the items come to 7.00, less the discount 1.00 that is 6.00"},
    {"payment short", R"({"items": [{"name": "A", "quantity": "1", "rate": "A", "price": "5"}], "payment": "4.99"})",
     "/payment: 4.99 does not cover the total 5.00"},
    {"four header lines", R"({"header": ["a", "b", "c", "d"], "items": [{"name": "A", "quantity": "1", "rate": "A", "price": "1"}]})",
     "/header: 4 lines, at most 3"},
    {"extra line too long",
     R"({"extra_lines": ["1234567890123456789012345678901234567890", "1234567890123456789012345678901234567890", "12345678901234567890123456789012345678901"], "items": [{"name": "A", "quantity": "1", "rate": "A", "price": "1"}]})",
     "/extra_lines/2: 41 characters, at most 40"},
    {"number out of a byte", R"({"number": 256, "items": [{"name": "A", "quantity": "1", "rate": "A", "price": "1"}]})",
     "/number: must be a whole number 0 to 255, not 256"},
    {"card refund not a boolean",
     R"({"items": [{"name": "A", "quantity": "1", "rate": "A", "price": "1"}], "card": {"refund": "yes"}})",
     "/card/refund: must be true or false, not a string"},
    {"card text too long", R"({"items": [{"name": "A", "quantity": "1", "rate": "A", "price": "1"}], "card": {"till": "123"}})",
     "/card/till: 3 characters, at most 2"},
};

TEST(ReceiptDecode, RefusalsNameTheFieldAsAJsonPointer) {
  for (const Case& c : kRefusals) {
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the label tells
    // which row failed.
    EXPECT_EQ(ErrorOf(c.document), c.message) << c.name;
  }
}

// Text that is not JSON has no field to point at, so the error carries a line and column and its
// pointer stays empty.
TEST(ReceiptDecode, MalformedJsonSaysWhereInTheText) {
  try {
    rj::DecodeText("{\"items\": [\n  {\"name\": \"Ż\",,}]}");
    FAIL() << "decoded";
  } catch (const DecodeError& e) {
    EXPECT_EQ(e.line(), 2u);
    // On the second line Ż stands at column 13, its closing quote at 14, the first comma at 15 and
    // the stray one at 16; counted in bytes that would be 17.
    EXPECT_EQ(e.column(), 16u);  // characters, not bytes: Ż is two bytes
    EXPECT_EQ(e.pointer(), "");
    // rfind with start 0 can match only at the beginning, so this is a "starts with" check; the
    // words after the prefix are left open.
    EXPECT_EQ(std::string(e.what()).rfind("line 2, column 16: malformed JSON: ", 0), 0u) << e.what();
  }
}

TEST(ReceiptDecode, APointerBaseAndABatchPrefixTheirPlace) {
  // The extra brace level around the item makes "items" an array holding one object. The price is
  // the number 1, not a string, which is the fault both pointer checks below look for.
  nlohmann::json request = {{"key", "order-7"},
                            {"receipt", {{"items", {{{"name", "A"}, {"quantity", "1"}, {"rate", "A"}, {"price", 1}}}}}}};
  try {
    rj::Decode(request["receipt"], "/receipt");
    FAIL() << "decoded";
  } catch (const DecodeError& e) {
    EXPECT_STREQ(e.what(), "/receipt/items/0/price: an amount is a string such as \"3.50\", not a number");
    EXPECT_EQ(e.pointer(), "/receipt/items/0/price");
    EXPECT_EQ(e.reason(), "an amount is a string such as \"3.50\", not a number");
  }
  std::string batch = std::string("[") + kGood + R"(, {"items": [{"name": "", "quantity": "1", "rate": "A", "price": "1"}]}])";
  // The decoder for a single receipt refuses an array, even one whose first element is a good
  // receipt.
  EXPECT_EQ(ErrorOf(batch), "the receipt: must be an object, not an array");
  try {
    rj::DecodeBatchText(batch);
    FAIL() << "decoded";
  } catch (const DecodeError& e) {
    // The pointer begins with the receipt's index in the batch: receipt 0 is kGood and passes,
    // receipt 1 has the empty name.
    EXPECT_STREQ(e.what(), "/1/items/0/name: empty: an item needs a name");
  }
  // A lone object counts as a batch of one, while an empty array is refused.
  EXPECT_EQ(rj::DecodeBatchText(kGood).size(), 1u);
  EXPECT_THROW(rj::DecodeBatchText("[]"), DecodeError);
}

// Compares encodings rather than structs: encode, decode and encode again must give equal JSON.
// The card slip is added by hand because kGood has none.
TEST(ReceiptEncode, IsCanonicalAndDecodesToTheSameReceipt) {
  zdf::Receipt r = rj::DecodeText(kGood);
  r.card = zdf::CardSlip{};
  r.card->card_name = "VISA";
  r.card->amount = 950;
  r.card->stored = true;
  nlohmann::json encoded = rj::Encode(r);
  EXPECT_EQ(encoded["items"][1]["gross"], "4.00");
  EXPECT_EQ(encoded["total"], "9.50");
  // The struct's stored flag appears in JSON under the name "refund".
  EXPECT_EQ(encoded["card"]["refund"], true);
  zdf::Receipt back = rj::Decode(encoded);
  EXPECT_EQ(rj::Encode(back), encoded);
  ASSERT_TRUE(back.card.has_value());
  EXPECT_EQ(back.card->card_name, "VISA");
  EXPECT_EQ(back.items[1].price, 799);

  // The zdf.h form of the same receipt gives the same bytes.
  std::vector<const char*> header{"Sklep"}, extra{"Dziękujemy"};
  // The C form is filled in by position and nothing is worked out for it, so the gross values 700
  // and 400 that decoding derived are written out here. The receipt keeps pointers into these
  // vectors, which must therefore outlive the EncodeText calls.
  std::vector<zdf_item> items{{"CHLEB", "2", 'A', 350, 700, 0}, {"MASŁO", "0.5", 'B', 799, 400, 50}};
  zdf_card_slip card{};
  card.stored = 1;
  card.card_name = "VISA";
  card.amount = 950;
  zdf_receipt c{};
  c.header_lines = header.data();
  c.header_line_count = 1;
  c.items = items.data();
  c.item_count = 2;
  c.closing = zdf_closing{1, 0, 0, "KASA1", 2000, 950, extra.data(), 1, 100};
  c.card = &card;
  EXPECT_EQ(rj::EncodeText(c), encoded.dump());
  // Checks that the text is compact. This works only while no name or line of this receipt
  // contains a space itself.
  EXPECT_EQ(rj::EncodeText(c).find(' '), std::string::npos);
}

// Change is payment less total, 20.00 - 9.50 = 10.50. Whole objects are compared, so a member too
// many fails as well: the clean print must have no "step", and the refusal must have no "change".
TEST(ReceiptResult, GivesChangeOnlyForAPrintedReceipt) {
  zdf::Receipt r = rj::DecodeText(kGood);
  zdf_receipt_result printed{ZDF_RECEIPT_PRINTED, ZDF_STEP_CHECK, 0, 0};
  EXPECT_EQ(rj::EncodeResult(r, printed, ZDF_OK),
            (nlohmann::json{{"outcome", "printed"}, {"total", "9.50"}, {"payment", "20.00"}, {"change", "10.50"}}));

  zdf_receipt_result refused{ZDF_RECEIPT_REFUSED, ZDF_STEP_ITEM, 1, 3};
  EXPECT_EQ(rj::EncodeResult(r, refused, ZDF_E_REFUSED),
            (nlohmann::json{{"outcome", "refused"}, {"total", "9.50"}, {"payment", "20.00"}, {"step", "item"},
                            {"item", 1}, {"printer_error", 3}}));

  // Printed, but the card slip failed: change was given, and the step says where it failed.
  zdf::ReceiptResult card{zdf::Outcome::printed, zdf::Step::card, 0, 0};
  // The same function also takes the C++ result type with a std::error_code, in place of the C
  // struct and its int code.
  nlohmann::json cardFailed = rj::EncodeResult(r, card, make_error_code(ZDF_E_NO_REPLY));
  EXPECT_EQ(cardFailed["change"], "10.50");
  EXPECT_EQ(cardFailed["step"], "card");
}

// The accepted form is one or more digits, optionally a point with one or two digits after it.
// Leading zeros pass, but signs, spaces, a comma, or a point without digits on both sides do not.
// The upper limit is 2147483647 grosze, and the twenty-digit case would not fit even 64 bits.
TEST(Zloty, ParsesWhatAPersonWritesAndWritesTwoDecimals) {
  struct {
    const char* text;
    long long grosze;  // -1: refused
  } cases[] = {{"3.50", 350},        {"3.5", 350},  {"7", 700},  {"0", 0},  {"007.05", 705},
               {"21474836.47", 2147483647}, {"21474836.48", -1}, {"", -1}, {".5", -1}, {"3.", -1},
               {"3.505", -1},        {"-1", -1},    {"+1", -1},  {"1 ", -1}, {"3,50", -1}, {"99999999999999999999", -1}};
  for (const auto& c : cases) {
    std::optional<zdf_amount> value = rj::ParseZloty(c.text);
    if (c.grosze < 0) {
      EXPECT_FALSE(value.has_value()) << c.text;
    } else {
      // value_or(-1) makes a wrongly refused text fail as a mismatch instead of reading an empty
      // optional.
      EXPECT_EQ(value.value_or(-1), c.grosze) << c.text;
    }
  }
  EXPECT_EQ(rj::FormatZloty(5), "0.05");
  EXPECT_EQ(rj::FormatZloty(0), "0.00");
  EXPECT_EQ(rj::FormatZloty(-100), "-1.00");
  // Dividing -5 by 100 gives 0, which has no sign, so the minus cannot come from the whole part.
  EXPECT_EQ(rj::FormatZloty(-5), "-0.05");
  // The lowest 64-bit value has no positive counterpart, so a formatter that simply negated it
  // would overflow.
  EXPECT_EQ(rj::FormatZloty(INT64_MIN), "-92233720368547758.08");
}

}  // namespace
