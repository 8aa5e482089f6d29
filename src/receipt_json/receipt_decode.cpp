// JSON to zdf::Receipt.  Every check names the field by its JSON pointer;
// the widths, the code page and the quantity rules are the library's own
// (zdf.h), so that what decodes here is what a printer call takes.
#include <initializer_list>

#include "zdf_receipt_json.hpp"

namespace zdf {
namespace receipt_json {
namespace {

using nlohmann::json;

// Signed, unsigned and floating-point numbers are separate types in nlohmann's library and share
// the default.
const char* TypeName(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::object: return "an object";
    case json::value_t::array: return "an array";
    case json::value_t::string: return "a string";
    case json::value_t::boolean: return "true or false";
    default: return "a number";
  }
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// One JSON object and its pointer.  A member given as null is taken as
// absent, as a program that writes every member of its own records would.
class Object {
 public:
  // Only a reference to value is kept, so the JSON must outlive this Object. The check uses
  // pointer_, because pointer has been moved from by then.
  Object(const json& value, std::string pointer) : value_(value), pointer_(std::move(pointer)) {
    if (!value.is_object()) throw DecodeError(pointer_, std::string("must be an object, not ") + TypeName(value));
  }

  // The key is appended without escaping, which holds as long as the member names in use contain
  // neither '/' nor '~'.
  std::string At(const char* key) const { return pointer_ + "/" + key; }
  const std::string& Pointer() const { return pointer_; }

  // Throws at the first unknown member, even one whose value is null: Find's leniency towards null
  // is for known members only. Misspelt names are thus reported instead of being taken as absent.
  void AllowOnly(std::initializer_list<const char*> keys) const {
    for (auto it = value_.begin(); it != value_.end(); ++it) {
      bool known = false;
      for (const char* key : keys) known = known || it.key() == key;
      if (known) continue;
      std::string allowed;
      for (const char* key : keys) allowed += std::string(allowed.empty() ? "" : ", ") + key;
      // The unknown key's own pointer; a key with '/' or '~' is escaped as
      // JSON pointers have it.
      throw DecodeError((json::json_pointer(pointer_) / it.key()).to_string(),
                        "unknown member (known: " + allowed + ")");
    }
  }

  // The result points into the document, and nullptr covers both the absent and the null member.
  // The readers below build on it, so null behaves alike for all of them.
  const json* Find(const char* key) const {
    auto it = value_.find(key);
    return it == value_.end() || it->is_null() ? nullptr : &*it;
  }

  const json& Required(const char* key) const {
    const json* v = Find(key);
    if (v == nullptr) throw DecodeError(At(key), "missing");
    return *v;
  }

  // Absent gives an empty text with no error; a member that must be there goes through Required
  // first.
  std::string Text(const char* key, std::size_t width) const {
    const json* v = Find(key);
    return v == nullptr ? std::string() : TextOf(*v, At(key), width);
  }

  // An amount, or nothing when absent.
  std::optional<zdf_amount> Amount(const char* key, std::size_t width) const {
    const json* v = Find(key);
    if (v == nullptr) return {};
    return AmountOf(*v, At(key), width);
  }

  // Parsed text holds a whole number without a minus sign as unsigned, so -1 and 1.0 fail the type
  // test before the value is fetched. Fetching at full width keeps 256 from wrapping to 0.
  unsigned Number(const char* key, unsigned absent) const {
    const json* v = Find(key);
    if (v == nullptr) return absent;
    if (!v->is_number_unsigned() || v->get<unsigned long long>() > 255) {
      throw DecodeError(At(key), std::string("must be a whole number 0 to 255, not ") +
                                     (v->is_number() ? v->dump() : TypeName(*v)));
    }
    return static_cast<unsigned>(v->get<unsigned long long>());
  }

  std::vector<std::string> Lines(const char* key, std::size_t maxLines, std::size_t width) const {
    const json* v = Find(key);
    std::vector<std::string> lines;
    if (v == nullptr) return lines;
    if (!v->is_array()) throw DecodeError(At(key), std::string("must be an array of strings, not ") + TypeName(*v));
    // Counted before any line is read, so an overlong array is reported as such and not by a fault
    // in one of its lines.
    if (v->size() > maxLines) {
      throw DecodeError(At(key), std::to_string(v->size()) + " lines, at most " + std::to_string(maxLines));
    }
    for (std::size_t i = 0; i < v->size(); ++i) {
      // The index becomes part of the pointer, so a bad second line of "header" is reported at
      // /header/1.
      lines.push_back(TextOf((*v)[i], At(key) + "/" + std::to_string(i), width));
    }
    return lines;
  }

  // Static, with the pointer passed in, so that it serves array elements as well as named members.
  static std::string TextOf(const json& v, const std::string& pointer, std::size_t width) {
    if (!v.is_string()) throw DecodeError(pointer, std::string("must be a string, not ") + TypeName(v));
    std::string text = v.get<std::string>();
    CheckText(text, pointer, width);
    return text;
  }

  // zdf.h's words for a text its field cannot take, without their field
  // name: the pointer says where.
  static void CheckText(const std::string& text, const std::string& pointer, std::size_t width) {
    // Must precede the library call: c_str() ends at the first zero byte there, so only the part
    // before it would be checked.
    if (text.find('\0') != std::string::npos) throw DecodeError(pointer, "a zero byte would cut the text short");
    // An empty field name is passed because the JSON pointer already names the place. The message
    // is fetched right after the failed call, before another call can replace it.
    if (zdf_check_text("", text.c_str(), width, ZDF_TEXT_LINE, ZDF_CODEPAGE_WINDOWS_1250, nullptr) != ZDF_OK) {
      throw DecodeError(pointer, WithoutField(zdf_error_message(nullptr)));
    }
  }

  // With no name in front, the message can start with ": ", which is dropped; any other message
  // passes unchanged.
  static std::string WithoutField(const std::string& message) {
    return message.compare(0, 2, ": ") == 0 ? message.substr(2) : message;
  }

  // Takes strings only, so a JSON number such as 3.5 is refused. Width is judged on FormatZloty's
  // text and not on the input, since the formatted text is what has to fit the field.
  static zdf_amount AmountOf(const json& v, const std::string& pointer, std::size_t width) {
    if (!v.is_string()) {
      throw DecodeError(pointer, std::string("an amount is a string such as \"3.50\", not ") + TypeName(v));
    }
    std::string text = v.get<std::string>();
    std::optional<zdf_amount> value = ParseZloty(text);
    if (!value) throw DecodeError(pointer, Quoted(text) + " is not " + ZlotyRule());
    std::string written = FormatZloty(*value);
    if (written.size() > width) {
      throw DecodeError(pointer, written + " is " + std::to_string(written.size()) + " characters as the printer writes it, the field takes " +
                                     std::to_string(width));
    }
    return *value;
  }

 private:
  const json& value_;
  std::string pointer_;
};

// Returns the quantity as text, because the library calculates from the text. The JSON number 2
// becomes "2", while 0.5 must come as a string, since only unsigned whole numbers are taken.
std::string QuantityOf(const Object& item) {
  const json& v = item.Required("quantity");
  std::string text;
  if (v.is_number_unsigned()) {
    text = std::to_string(v.get<unsigned long long>());
  } else if (v.is_string()) {
    text = v.get<std::string>();
  } else {
    throw DecodeError(item.At("quantity"),
                      std::string("must be a string such as \"2\" or \"0.5\", not ") + TypeName(v));
  }
  if (text.size() > ZDF_WIDTH_ITEM_QUANTITY) {
    throw DecodeError(item.At("quantity"), Quoted(text) + " is " + std::to_string(text.size()) + " characters, at most " +
                                               std::to_string(ZDF_WIDTH_ITEM_QUANTITY));
  }
  zdf_amount unused = 0;
  // A trial calculation at a unit price of 1: only its status counts, and the amount is thrown
  // away. The zero byte is looked for first, as the call would see only the text before it.
  if (text.find('\0') != std::string::npos || zdf_item_gross(text.c_str(), 1, &unused) != ZDF_OK) {
    throw DecodeError(item.At("quantity"), Quoted(text) + " is no quantity above 0 (digits, at most three decimals)");
  }
  return text;
}

// A value that is no string becomes an empty text and fails the same length test, so one message
// serves both cases; it shows the text or else the type.
char RateOf(const Object& item) {
  const json& v = item.Required("rate");
  std::string text = v.is_string() ? v.get<std::string>() : "";
  if (text.size() != 1 || text[0] < 'A' || text[0] > 'G') {
    throw DecodeError(item.At("rate"),
                      (v.is_string() ? Quoted(text) : std::string(TypeName(v))) + " is not a tax-rate letter A to G");
  }
  return text[0];
}

// The order matters: quantity and price give the gross, and only then can a stated gross and the
// discount be held against it. Faults of one member carry that member's pointer, faults of the
// product the item's.
zdf::Item ReadItem(const json& value, const std::string& pointer) {
  Object item(value, pointer);
  item.AllowOnly({"name", "quantity", "rate", "price", "gross", "discount"});
  zdf::Item out;
  out.name = Object::TextOf(item.Required("name"), item.At("name"), ZDF_WIDTH_ITEM_NAME);
  if (out.name.empty()) throw DecodeError(item.At("name"), "empty: an item needs a name");
  out.quantity = QuantityOf(item);
  out.rate = RateOf(item);
  // Reports a missing price before the next line dereferences the optional, which would otherwise
  // be empty.
  item.Required("price");
  out.price = *item.Amount("price", ZDF_WIDTH_ITEM_PRICE);
  zdf_amount computed = 0;
  if (zdf_item_gross(out.quantity.c_str(), out.price, &computed) != ZDF_OK || computed > kMaxAmount) {
    throw DecodeError(pointer, out.quantity + " x " + FormatZloty(out.price) + " is more than an item can be worth");
  }
  // A stated gross is only compared, never taken over. With quantity "2" and price "3.50", "7.00"
  // passes and "7.10" is refused; leaving it out gives 7.00 as well.
  std::optional<zdf_amount> gross = item.Amount("gross", ZDF_WIDTH_ITEM_GROSS);
  if (gross && *gross != computed) {
    throw DecodeError(item.At("gross"), FormatZloty(*gross) + ", but " + out.quantity + " x " + FormatZloty(out.price) +
                                            " is " + FormatZloty(computed));
  }
  out.gross = computed;
  // Needed because the width check in Amount runs only for a gross that was stated, and this one
  // may be purely computed.
  if (FormatZloty(out.gross).size() > ZDF_WIDTH_ITEM_GROSS) {
    throw DecodeError(pointer, out.quantity + " x " + FormatZloty(out.price) + " is " + FormatZloty(out.gross) +
                                   ", more than the item line's " + std::to_string(ZDF_WIDTH_ITEM_GROSS) +
                                   " characters hold");
  }
  // A discount equal to the gross is accepted and brings the item to zero.
  out.discount = item.Amount("discount", ZDF_WIDTH_ITEM_DISCOUNT).value_or(0);
  if (out.discount > out.gross) {
    throw DecodeError(item.At("discount"),
                      FormatZloty(out.discount) + " is more than the item's value " + FormatZloty(out.gross));
  }
  return out;
}

// total must be the finished receipt total, as it stands in for an absent amount; Decode therefore
// calls this after ReadSums.
zdf::CardSlip ReadCard(const json& value, const std::string& pointer, zdf_amount total) {
  Object card(value, pointer);
  card.AllowOnly({"refund", "number1", "number2", "till", "cashier", "receipt_number", "party", "terminal",
                  "card_name", "card_number", "expiry_month", "expiry_year", "authorisation", "amount"});
  zdf::CardSlip out;
  // The JSON member "refund" sets the field stored. When absent, the field keeps the value a new
  // CardSlip has.
  if (const json* refund = card.Find("refund")) {
    if (!refund->is_boolean()) {
      throw DecodeError(card.At("refund"), std::string("must be true or false, not ") + TypeName(*refund));
    }
    out.stored = refund->get<bool>();
  }
  out.number1 = card.Number("number1", 0);
  out.number2 = card.Number("number2", 0);
  out.till = card.Text("till", ZDF_WIDTH_CARD_TILL);
  out.cashier = card.Text("cashier", ZDF_WIDTH_CARD_CASHIER);
  out.receipt_number = card.Text("receipt_number", ZDF_WIDTH_CARD_RECEIPT_NUMBER);
  out.party = card.Text("party", ZDF_WIDTH_CARD_PARTY);
  out.terminal = card.Text("terminal", ZDF_WIDTH_CARD_TERMINAL);
  out.card_name = card.Text("card_name", ZDF_WIDTH_CARD_NAME);
  out.card_number = card.Text("card_number", ZDF_WIDTH_CARD_NUMBER);
  // Month and year are texts, so a leading zero as in "05" is kept.
  out.expiry_month = card.Text("expiry_month", ZDF_WIDTH_CARD_EXPIRY_MONTH);
  out.expiry_year = card.Text("expiry_year", ZDF_WIDTH_CARD_EXPIRY_YEAR);
  out.authorisation = card.Text("authorisation", ZDF_WIDTH_CARD_AUTHORISATION);
  // A stated amount is checked for form and width here but not compared with the total.
  out.amount = card.Amount("amount", ZDF_WIDTH_CARD_AMOUNT).value_or(total);
  return out;
}

// The sums a receipt must agree with: the items less their discounts, less
// the receipt's discount, is the total; the payment covers it.
void ReadSums(const Object& receipt, zdf::Receipt& out) {
  // Items of 10.00 with a discount of 1.00 and of 5.00 without one give 14.00; a receipt discount
  // of 2.00 leaves 12.00 due.
  zdf_amount sum = 0;
  for (const zdf::Item& item : out.items) sum += item.gross - item.discount;
  zdf::Closing& closing = out.closing;
  closing.discount = receipt.Amount("discount", ZDF_WIDTH_CLOSING_DISCOUNT).value_or(0);
  // Checked before the subtraction, so that due cannot fall below zero.
  if (closing.discount > sum) {
    throw DecodeError(receipt.At("discount"),
                      FormatZloty(closing.discount) + " is more than the items come to, " + FormatZloty(sum));
  }
  zdf_amount due = sum - closing.discount;
  // Each item was held to kMaxAmount alone, but several together can still pass it.
  if (due > kMaxAmount) {
    throw DecodeError(receipt.At("items"), "together " + FormatZloty(due) + ", more than one receipt can carry");
  }
  // As with an item's gross, a stated total is only a cross-check; closing.total takes the
  // computed value either way.
  std::optional<zdf_amount> total = receipt.Amount("total", ZDF_WIDTH_CLOSING_TOTAL);
  if (total && *total != due) {
    std::string items = closing.discount != 0
                            ? "the items come to " + FormatZloty(sum) + ", less the discount " +
                                  FormatZloty(closing.discount) + " that is " + FormatZloty(due)
                            : "the items come to " + FormatZloty(due);
    throw DecodeError(receipt.At("total"), FormatZloty(*total) + ", but " + items);
  }
  closing.total = due;
  // Without a payment the receipt counts as paid exactly. More than the total is accepted, less is
  // not.
  closing.payment = receipt.Amount("payment", ZDF_WIDTH_CLOSING_PAYMENT).value_or(due);
  if (closing.payment < closing.total) {
    throw DecodeError(receipt.At("payment"),
                      FormatZloty(closing.payment) + " does not cover the total " + FormatZloty(closing.total));
  }
}

// The library's own check, for whatever a field-by-field reading cannot see.
void CheckWhole(const zdf::Receipt& receipt, const std::string& pointer) {
  // Two checks with two sources of text: the first leaves its message in note, the second in the
  // library's error message. Neither is tied to a single member here, so the pointer is that of
  // the whole receipt.
  zdf::detail::CReceipt c(receipt);
  zdf::detail::Note note;
  if (c.check(note) != ZDF_OK) throw DecodeError(pointer, std::string(note.view()));
  if (zdf_receipt_check(nullptr, c.get()) != ZDF_OK) throw DecodeError(pointer, zdf_error_message(nullptr));
}

// Line and column (both from 1, columns in characters) of the byte at offset.
std::pair<std::size_t, std::size_t> Position(std::string_view text, std::size_t offset) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;
    }
  }
  return {line, column};
}

// Turns the parser's exception into a DecodeError, so callers meet one error type for bad syntax
// and bad content.
json Parse(std::string_view text) {
  try {
    return json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    // nlohmann's message after its own prefix and position.
    std::string what = e.what();
    // The first ": " ends the prefix with the parser's own position, which Position replaces. If
    // there is none, the whole message is kept.
    std::size_t colon = what.find(": ");
    std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
    // byte counts from 1 the character that went wrong.
    auto [line, column] = Position(text, e.byte == 0 ? 0 : e.byte - 1);
    throw DecodeError(line, column, reason);
  }
}

}  // namespace

// base is put before every pointer in the errors: empty for a single receipt, "/3" for the fourth
// of a batch. The steps depend on each other: ReadSums needs the items, the card needs the total,
// and CheckWhole needs everything filled in.
zdf::Receipt Decode(const nlohmann::json& value, const std::string& base) {
  Object receipt(value, base);
  receipt.AllowOnly({"header", "cashier", "items", "discount", "total", "payment", "extra_lines", "card", "number",
                     "number3", "number5"});
  zdf::Receipt out;
  out.header_lines = receipt.Lines("header", ZDF_MAX_HEADER_LINES, ZDF_WIDTH_HEADER_LINE);
  out.closing.cashier = receipt.Text("cashier", ZDF_WIDTH_CLOSING_CODE);

  const json& items = receipt.Required("items");
  if (!items.is_array()) {
    throw DecodeError(receipt.At("items"), std::string("must be an array, not ") + TypeName(items));
  }
  // An empty array is refused here because every later sum would simply come to zero.
  if (items.empty() || items.size() > ZDF_MAX_ITEMS) {
    throw DecodeError(receipt.At("items"), std::to_string(items.size()) + " items, 1 to " +
                                               std::to_string(ZDF_MAX_ITEMS) + " go on a receipt");
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    out.items.push_back(ReadItem(items[i], receipt.At("items") + "/" + std::to_string(i)));
  }
  ReadSums(receipt, out);
  out.closing.extra_lines = receipt.Lines("extra_lines", ZDF_MAX_CLOSING_LINES, ZDF_WIDTH_CLOSING_LINE);
  // An absent number means 1, whereas number3 and number5 fall back to 0.
  out.closing.number = receipt.Number("number", 1);
  out.closing.number3 = receipt.Number("number3", 0);
  out.closing.number5 = receipt.Number("number5", 0);
  if (const json* card = receipt.Find("card")) out.card = ReadCard(*card, receipt.At("card"), out.closing.total);
  CheckWhole(out, base);
  return out;
}

// The parsed document is a temporary that lives until Decode has returned, which is long enough
// for the references held by Object.
zdf::Receipt DecodeText(std::string_view text) { return Decode(Parse(text)); }

// All or nothing: the first receipt that fails throws, and those already decoded are dropped with
// the vector.
std::vector<zdf::Receipt> DecodeBatchText(std::string_view text) {
  json document = Parse(text);
  std::vector<zdf::Receipt> receipts;
  // Anything but an array is treated as one receipt, so a lone number or string gets Decode's
  // message that an object is needed, and pointers carry no index.
  if (!document.is_array()) {
    receipts.push_back(Decode(document));
    return receipts;
  }
  if (document.empty()) throw DecodeError("", "an empty array: a batch holds at least one receipt");
  // The index leads the pointer, so a bad price in the second receipt's first item reads
  // /1/items/0/price.
  for (std::size_t i = 0; i < document.size(); ++i) receipts.push_back(Decode(document[i], "/" + std::to_string(i)));
  return receipts;
}

}  // namespace receipt_json
}  // namespace zdf
