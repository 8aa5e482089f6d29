/*
 * Turns a receipt struct into one JSON text by appending to a single string in a fixed member
 * order. ReceiptJson takes a Writer through header, items, closing and card, and lends it to
 * WriteItem and WriteCard so that they continue the same text. The Writer places commas from one
 * flag, so calls must follow the order of the text: a Key before its value, an Open before its
 * Close.
 */
#include "journal/receipt_json.h"

#include <cstdio>

namespace zdf {
namespace journal {

namespace {

class Writer {
 public:
  void Key(const char* name) {
    Separate();
    Quoted(name);
    out_ += ':';
    fresh_ = true;
  }
  void String(const char* text) {
    Separate();
    if (text == nullptr) {
      out_ += "null";
      return;
    }
    Quoted(text);
  }
  void Number(long long value) {
    Separate();
    out_ += std::to_string(value);
  }
  void Open(char bracket) {
    Separate();
    out_ += bracket;
    fresh_ = true;
  }
  // Clears fresh_ because an empty array leaves it set by Open. Without this, an empty header
  // would be followed by the "items" key with no comma between them.
  void Close(char bracket) {
    out_ += bracket;
    fresh_ = false;
  }
  void Field(const char* name, const char* text) {
    Key(name);
    String(text);
  }
  void Field(const char* name, long long value) {
    Key(name);
    Number(value);
  }
  void Strings(const char* name, const char* const* texts, size_t count) {
    Key(name);
    Open('[');
    // A null array still yields count entries, each of them null, so the length is kept.
    for (size_t i = 0; i < count; ++i) String(texts != nullptr ? texts[i] : nullptr);
    Close(']');
  }
  std::string Take() { return std::move(out_); }

 private:
  void Quoted(const char* text) {
    out_ += '"';
    for (const char* p = text; *p != '\0'; ++p) {
      // Unsigned, so that where char is signed a UTF-8 byte such as 0xC5 does not compare below
      // 0x20 and get escaped; it is copied as it is.
      unsigned char c = static_cast<unsigned char>(*p);
      if (c == '"' || c == '\\') {
        out_ += '\\';
        out_ += static_cast<char>(c);
      } else if (c < 0x20) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
        out_ += escaped;
      } else {
        out_ += static_cast<char>(c);
      }
    }
    out_ += '"';
  }
  // A comma before every value but the first of its object or array, and
  // none right after a key.
  void Separate() {
    if (!fresh_) out_ += ',';
    fresh_ = false;
  }
  std::string out_;
  bool fresh_ = true;
};

void WriteItem(Writer& w, const zdf_item& item) {
  w.Open('{');
  w.Field("name", item.name);
  w.Field("quantity", item.quantity);
  w.Key("rate");
  // A zero rate gives an empty string here, not null.
  char rate[2] = {item.rate, '\0'};
  w.String(rate);
  w.Field("price", item.price);
  w.Field("gross", item.gross);
  w.Field("discount", item.discount);
  w.Close('}');
}

void WriteCard(Writer& w, const zdf_card_slip& card) {
  w.Open('{');
  w.Field("stored", card.stored);
  w.Field("number1", card.number1);
  w.Field("number2", card.number2);
  // Names and values are paired by index, so a member added to one array needs its partner at the
  // same place in the other.
  const char* const names[] = {"till",     "cashier",   "receipt_number", "party",        "terminal",
                               "card_name", "card_number", "expiry_month", "expiry_year", "authorisation"};
  const char* const values[] = {card.till,      card.cashier,     card.receipt_number, card.party,
                                card.terminal,  card.card_name,   card.card_number,    card.expiry_month,
                                card.expiry_year, card.authorisation};
  for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
    w.Field(names[i], values[i]);
  }
  w.Field("amount", card.amount);
  w.Close('}');
}

}  // namespace

std::string ReceiptJson(const zdf_receipt& receipt) {
  Writer w;
  w.Open('{');
  w.Strings("header", receipt.header_lines, receipt.header_line_count);
  w.Key("items");
  w.Open('[');
  for (size_t i = 0; i < receipt.item_count; ++i) WriteItem(w, receipt.items[i]);
  w.Close(']');
  const zdf_closing& c = receipt.closing;
  w.Key("closing");
  w.Open('{');
  w.Field("number", c.number);
  w.Field("number3", c.number3);
  w.Field("number5", c.number5);
  w.Field("cashier", c.cashier);
  w.Field("payment", c.payment);
  w.Field("total", c.total);
  w.Strings("extra_lines", c.extra_lines, c.extra_line_count);
  w.Field("discount", c.discount);
  w.Close('}');
  w.Key("card");
  if (receipt.card != nullptr) {
    WriteCard(w, *receipt.card);
  } else {
    w.String(nullptr);
  }
  w.Close('}');
  return w.Take();
}

}  // namespace journal
}  // namespace zdf
