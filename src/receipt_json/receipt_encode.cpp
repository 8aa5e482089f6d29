// zdf::Receipt (or its zdf.h form) to the canonical JSON document.
#include "zdf_receipt_json.hpp"

namespace zdf {
namespace receipt_json {
namespace {

using nlohmann::json;

// Constructing std::string from a null pointer is undefined behaviour, so null becomes "" here,
// and the document doesn't distinguish the two.
std::string TextOf(const char* text) { return text != nullptr ? text : ""; }

// count alone decides the length: a null array with count 3 gives three empty strings.
std::vector<std::string> LinesOf(const char* const* lines, std::size_t count) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(lines != nullptr ? TextOf(lines[i]) : "");
  return out;
}

json EncodeItem(const zdf::Item& item) {
  // Each inner pair starts with a string, so nlohmann builds an object rather than an array. rate
  // is wrapped in a one-character string because a bare char would be stored as a number, 65
  // instead of "A".
  return {{"name", item.name},
          {"quantity", item.quantity},
          {"rate", std::string(1, item.rate)},
          {"price", FormatZloty(item.price)},
          {"gross", FormatZloty(item.gross)},
          {"discount", FormatZloty(item.discount)}};
}

json EncodeCard(const zdf::CardSlip& card) {
  return {{"refund", card.stored},
          {"number1", card.number1},
          {"number2", card.number2},
          {"till", card.till},
          {"cashier", card.cashier},
          {"receipt_number", card.receipt_number},
          {"party", card.party},
          {"terminal", card.terminal},
          {"card_name", card.card_name},
          {"card_number", card.card_number},
          {"expiry_month", card.expiry_month},
          {"expiry_year", card.expiry_year},
          {"authorisation", card.authorisation},
          {"amount", FormatZloty(card.amount)}};
}

// Both zdf_receipt overloads go through this conversion, so the C and C++ forms of a receipt share
// one encoder and can't drift apart.
zdf::Receipt FromC(const zdf_receipt& c) {
  zdf::Receipt r;
  r.header_lines = LinesOf(c.header_lines, c.header_line_count);
  // A null items array counts as no items whatever item_count says, unlike LinesOf, which keeps
  // the count.
  for (std::size_t i = 0; c.items != nullptr && i < c.item_count; ++i) {
    const zdf_item& item = c.items[i];
    r.items.push_back(
        zdf::Item{TextOf(item.name), TextOf(item.quantity), item.rate, item.price, item.gross, item.discount});
  }
  const zdf_closing& closing = c.closing;
  // The values are matched to members by position, so their order must follow the declaration of
  // zdf::Closing; swapped neighbours of the same type would still compile. The same holds for Item
  // and CardSlip.
  r.closing = zdf::Closing{closing.number,
                           closing.number3,
                           closing.number5,
                           TextOf(closing.cashier),
                           closing.payment,
                           closing.total,
                           LinesOf(closing.extra_lines, closing.extra_line_count),
                           closing.discount};
  // Without a card slip r.card stays empty, which Encode writes as null.
  if (c.card != nullptr) {
    const zdf_card_slip& s = *c.card;
    r.card = zdf::CardSlip{s.stored != 0,          s.number1,          s.number2,           TextOf(s.till),
                           TextOf(s.cashier),      TextOf(s.receipt_number), TextOf(s.party), TextOf(s.terminal),
                           TextOf(s.card_name),    TextOf(s.card_number),    TextOf(s.expiry_month),
                           TextOf(s.expiry_year),  TextOf(s.authorisation),  s.amount};
  }
  return r;
}

}  // namespace

json Encode(const zdf::Receipt& receipt) {
  // Starting from an explicit array makes a receipt without items give [] rather than null.
  json items = json::array();
  for (const zdf::Item& item : receipt.items) items.push_back(EncodeItem(item));
  const zdf::Closing& closing = receipt.closing;
  // The order written here doesn't matter, as nlohmann::json sorts object keys. json(nullptr)
  // keeps the "card" key present and gives both branches of the conditional the same type.
  return {{"header", receipt.header_lines},
          {"cashier", closing.cashier},
          {"items", items},
          {"discount", FormatZloty(closing.discount)},
          {"total", FormatZloty(closing.total)},
          {"payment", FormatZloty(closing.payment)},
          {"extra_lines", closing.extra_lines},
          {"number", closing.number},
          {"number3", closing.number3},
          {"number5", closing.number5},
          {"card", receipt.card ? EncodeCard(*receipt.card) : json(nullptr)}};
}

json Encode(const zdf_receipt& receipt) { return Encode(FromC(receipt)); }

std::string EncodeText(const zdf::Receipt& receipt) {
  // A text that is not UTF-8 never gets this far (zdf_receipt_check refuses
  // it); should one come, it is written with U+FFFD rather than thrown.
  return Encode(receipt).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string EncodeText(const zdf_receipt& receipt) { return EncodeText(FromC(receipt)); }

}  // namespace receipt_json
}  // namespace zdf
