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
  void Close(char bracket) {
    out_ += bracket;
    fresh_ = false;
  }
  void Strings(const char* name, const char* const* texts, size_t count) {
    Key(name);
    Open('[');
    for (size_t i = 0; i < count; ++i) String(texts != nullptr ? texts[i] : nullptr);
    Close(']');
  }
  std::string Take() { return std::move(out_); }

 private:
  void Quoted(const char* text) {
    out_ += '"';
    for (const char* p = text; *p != '\0'; ++p) {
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
  w.Key("name");
  w.String(item.name);
  w.Key("quantity");
  w.String(item.quantity);
  w.Key("rate");
  char rate[2] = {item.rate, '\0'};
  w.String(rate);
  w.Key("price");
  w.Number(item.price);
  w.Key("gross");
  w.Number(item.gross);
  w.Key("discount");
  w.Number(item.discount);
  w.Close('}');
}

void WriteCard(Writer& w, const zdf_card_slip& card) {
  w.Open('{');
  w.Key("stored");
  w.Number(card.stored);
  w.Key("number1");
  w.Number(card.number1);
  w.Key("number2");
  w.Number(card.number2);
  const char* const names[] = {"till",     "cashier",   "receipt_number", "party",        "terminal",
                               "card_name", "card_number", "expiry_month", "expiry_year", "authorisation"};
  const char* const values[] = {card.till,      card.cashier,     card.receipt_number, card.party,
                                card.terminal,  card.card_name,   card.card_number,    card.expiry_month,
                                card.expiry_year, card.authorisation};
  for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
    w.Key(names[i]);
    w.String(values[i]);
  }
  w.Key("amount");
  w.Number(card.amount);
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
  w.Key("number");
  w.Number(c.number);
  w.Key("number3");
  w.Number(c.number3);
  w.Key("number5");
  w.Number(c.number5);
  w.Key("cashier");
  w.String(c.cashier);
  w.Key("payment");
  w.Number(c.payment);
  w.Key("total");
  w.Number(c.total);
  w.Strings("extra_lines", c.extra_lines, c.extra_line_count);
  w.Key("discount");
  w.Number(c.discount);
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
