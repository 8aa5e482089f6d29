/*
 * Reads JSON text into checked ReceiptInput values, either one receipt or a batch. ReadReceipts
 * parses the text and hands each object to ReadReceipt, which uses ReadItem and ReadCard for the
 * nested parts. All of them look up keys through Fields, which knows where its object sits, so
 * that an error names the exact place. Amounts the input leaves out are derived, and totals it
 * does give must agree with the computed ones. The first fault throws InputError, and no receipt
 * of the batch is returned.
 */
#include "receipt_json.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "amount.h"
#include "input_error.h"
#include "text_check.h"

namespace dfcli {
namespace {

using nlohmann::json;

// The printer's limits of a receipt.
constexpr std::size_t kMaxHeaderLines = 3;
constexpr std::size_t kHeaderLine = 40;
constexpr std::size_t kMaxItems = 255;
constexpr std::size_t kName = 40;
// Compared with the byte length, which equals the character count because IsQuantity admits just
// ASCII digits and a dot.
constexpr std::size_t kQuantity = 16;
constexpr std::size_t kCashier = 28;
constexpr std::size_t kMaxExtraLines = 3;
constexpr std::size_t kExtraLine = 40;
// Three full lines of 40 characters, each with one line end: 3 * (40 + 1) = 123.
constexpr std::size_t kExtraBlock = 123;  // the lines with their line ends

// The default covers nlohmann's separate signed, unsigned and floating number types.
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

// One JSON object and where it is, for messages.
class Fields {
 public:
  // Holds a reference to the object, so the parsed document must outlive this. path_ is
  // initialised before the body runs, which lets Where() be used in the error.
  Fields(const json& object, std::string path) : object_(object), path_(std::move(path)) {
    if (!object.is_object()) throw InputError(Where() + "must be an object, not " + TypeName(object));
  }

  // Key "price" under path "items[0]" gives "items[0].price"; at the root of a single receipt the
  // key stands alone.
  std::string Path(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }

  // Refuses unknown keys because a misspelled optional one, such as "discout", would otherwise be
  // ignored and the receipt would come out with another sum.
  void AllowOnly(std::initializer_list<const char*> keys) const {
    for (auto it = object_.begin(); it != object_.end(); ++it) {
      bool known = false;
      for (const char* key : keys) known = known || it.key() == key;
      if (!known) {
        std::string allowed;
        for (const char* key : keys) allowed += std::string(allowed.empty() ? "" : ", ") + key;
        throw InputError(Where() + "unknown key \"" + it.key() + "\" (known: " + allowed + ")");
      }
    }
  }

  // An explicit null counts as absent, here and in the readers built on this. The pointer refers
  // into the document.
  const json* Find(const std::string& key) const {
    auto it = object_.find(key);
    return it == object_.end() || it->is_null() ? nullptr : &*it;
  }

  const json& Required(const std::string& key) const {
    const json* v = Find(key);
    if (v == nullptr) throw InputError(Path(key) + ": missing");
    return *v;
  }

  // required demands that the key is present, not that its text is non-empty; ReadItem tests the
  // name for that itself.
  std::string Text(const std::string& key, std::size_t maxCharacters, bool required = false) const {
    const json* v = required ? &Required(key) : Find(key);
    if (v == nullptr) return "";
    return TextOf(*v, Path(key), maxCharacters);
  }

  // An amount in a string; absent: fallback.
  zdf_amount Amount(const std::string& key, bool* given = nullptr) const {
    // An absent amount gives 0. Callers for whom absent and zero differ pass given and put in
    // their own default.
    const json* v = Find(key);
    if (given != nullptr) *given = v != nullptr;
    if (v == nullptr) return 0;
    // JSON numbers are refused: one with decimals would be parsed to a double, which cannot hold
    // most decimal fractions exactly.
    if (!v->is_string()) {
      throw InputError(Path(key) + ": an amount is a string such as \"3.50\", not " + TypeName(*v));
    }
    return ParseAmount(v->get<std::string>(), Path(key));
  }

  std::vector<std::string> Lines(const std::string& key, std::size_t maxLines, std::size_t maxCharacters) const {
    const json* v = Find(key);
    std::vector<std::string> lines;
    if (v == nullptr) return lines;
    if (!v->is_array()) throw InputError(Path(key) + ": must be an array of strings, not " + TypeName(*v));
    if (v->size() > maxLines) {
      throw InputError(Path(key) + ": " + std::to_string(v->size()) + " lines, at most " + std::to_string(maxLines));
    }
    for (std::size_t i = 0; i < v->size(); ++i) {
      // The index goes into the path, so a bad second header line is reported as "header[1]".
      lines.push_back(TextOf((*v)[i], Path(key) + "[" + std::to_string(i) + "]", maxCharacters));
    }
    return lines;
  }

  static std::string TextOf(const json& v, const std::string& path, std::size_t maxCharacters) {
    if (!v.is_string()) throw InputError(path + ": must be a string, not " + TypeName(v));
    std::string text = v.get<std::string>();
    CheckText(text, maxCharacters, path);
    return text;
  }

 private:
  std::string Where() const { return path_.empty() ? "the receipt: " : path_ + ": "; }
  const json& object_;
  std::string path_;
};

// Digits, optionally '.' and more digits, not zero.
bool IsQuantity(const std::string& text) {
  std::size_t dot = text.find('.');
  std::string whole = text.substr(0, dot);
  std::string fraction = dot == std::string::npos ? "0" : text.substr(dot + 1);
  if (whole.empty() || fraction.empty()) return false;
  bool nonzero = false;
  for (char c : whole + fraction) {
    // The cast is needed because isdigit is undefined for the negative values that a signed char
    // gives for non-ASCII bytes.
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    nonzero = nonzero || c != '0';
  }
  return nonzero;
}

std::string QuantityOf(const Fields& item) {
  const std::string path = item.Path("quantity");
  const json& v = item.Required("quantity");
  std::string text;
  // A whole JSON number such as 2 is taken as "2". 0.5 is stored as floating and -1 as signed, so
  // both fall through to the error, while 0 is left for IsQuantity to refuse.
  if (v.is_number_unsigned()) {
    text = std::to_string(v.get<unsigned long long>());
  } else if (v.is_string()) {
    text = v.get<std::string>();
  } else {
    throw InputError(path + ": must be a string such as \"2\" or \"0.5\", not " + TypeName(v));
  }
  if (!IsQuantity(text) || text.size() > kQuantity) {
    throw InputError(path + ": \"" + text + "\" is not a quantity above zero of at most " + std::to_string(kQuantity) +
                     " characters (digits, optionally '.' and decimals)");
  }
  return text;
}

char RateOf(const Fields& item) {
  const std::string path = item.Path("rate");
  const json& v = item.Required("rate");
  // A value that is no string becomes empty text, so the length test below refuses it too; the
  // message then names its type instead of its text.
  std::string text = v.is_string() ? v.get<std::string>() : "";
  if (text.size() != 1 || text[0] < 'A' || text[0] > 'G') {
    throw InputError(path + ": " + (v.is_string() ? "\"" + text + "\"" : std::string(TypeName(v))) +
                     " is not a tax-rate letter A to G");
  }
  return text[0];
}

// Reads one item and settles its gross value, which ReadReceipt then adds up.
ItemInput ReadItem(const json& object, const std::string& path) {
  Fields item(object, path);
  item.AllowOnly({"name", "quantity", "rate", "price", "gross", "discount"});
  ItemInput out;
  out.name = item.Text("name", kName, true);
  if (out.name.empty()) throw InputError(item.Path("name") + ": empty");
  out.quantity = QuantityOf(item);
  out.rate = RateOf(item);
  // Amount would give 0 for a missing price, so its presence is demanded first.
  item.Required("price");
  out.price = item.Amount("price");
  zdf_amount computed = 0;
  // The library's own calculation gives the reference value, so its rounding is the one that a
  // given gross is held to.
  if (zdf_item_gross(out.quantity.c_str(), out.price, &computed) != ZDF_OK || computed > kMaxAmount) {
    throw InputError(path + ": " + out.quantity + " x " + FormatAmount(out.price) +
                     " does not give a value the printer can take");
  }
  bool given = false;
  out.gross = item.Amount("gross", &given);
  if (!given) {
    // A given gross is a cross-check, not an override: 2 x 3.50 accepts "7.00" and refuses "7.50".
    out.gross = computed;
  } else if (out.gross != computed) {
    throw InputError(item.Path("gross") + ": " + FormatAmount(out.gross) + " is not " + out.quantity + " x " +
                     FormatAmount(out.price) + " = " + FormatAmount(computed));
  }
  out.discount = item.Amount("discount");
  // Keeps gross less discount from going below zero, so no item can lower the receipt's sum.
  if (out.discount > out.gross) {
    throw InputError(item.Path("discount") + ": " + FormatAmount(out.discount) + " is more than the item's value " +
                     FormatAmount(out.gross));
  }
  return out;
}

// total is the receipt's settled total, which serves as the card amount when none is given.
// ReadReceipt must therefore have worked it out before calling this.
CardInput ReadCard(const Fields& receipt, zdf_amount total) {
  Fields card(receipt.Required("card"), receipt.Path("card"));
  card.AllowOnly({"refund", "till", "cashier", "receipt_number", "party", "terminal", "card_name", "card_number",
                  "expiry_month", "expiry_year", "authorisation", "amount"});
  CardInput out;
  if (const json* refund = card.Find("refund")) {
    if (!refund->is_boolean()) throw InputError(card.Path("refund") + ": must be true or false");
    out.refund = refund->get<bool>();
  }
  out.till = card.Text("till", 2);
  out.cashier = card.Text("cashier", 5);
  out.receiptNumber = card.Text("receipt_number", 12);
  out.party = card.Text("party", 15);
  out.terminal = card.Text("terminal", 8);
  out.cardName = card.Text("card_name", 16);
  out.cardNumber = card.Text("card_number", 20);
  out.expiryMonth = card.Text("expiry_month", 2);
  out.expiryYear = card.Text("expiry_year", 2);
  out.authorisation = card.Text("authorisation", 9);
  bool given = false;
  out.amount = card.Amount("amount", &given);
  if (!given) out.amount = total;
  return out;
}

// Checks run in order of dependence: items give the sum, the sum bounds the discount, both give
// the amount due, and that fixes total, payment and the card's default. path is used in messages
// within the document, source is stored for later ones.
ReceiptInput ReadReceipt(const json& object, const std::string& path, const std::string& source) {
  Fields receipt(object, path);
  receipt.AllowOnly({"cashier", "header", "items", "discount", "extra_lines", "payment", "total", "card"});
  ReceiptInput out;
  out.source = source;
  out.cashier = receipt.Text("cashier", kCashier);
  out.header = receipt.Lines("header", kMaxHeaderLines, kHeaderLine);

  const json& items = receipt.Required("items");
  if (!items.is_array()) throw InputError(receipt.Path("items") + ": must be an array, not " + TypeName(items));
  if (items.empty() || items.size() > kMaxItems) {
    throw InputError(receipt.Path("items") + ": " + std::to_string(items.size()) + " items, 1 to " +
                     std::to_string(kMaxItems) + " go on a receipt");
  }
  zdf_amount sum = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    out.items.push_back(ReadItem(items[i], receipt.Path("items") + "[" + std::to_string(i) + "]"));
    sum += out.items.back().gross - out.items.back().discount;
  }

  out.discount = receipt.Amount("discount");
  // Must come before the subtraction below, so that due cannot be negative.
  if (out.discount > sum) {
    throw InputError(receipt.Path("discount") + ": " + FormatAmount(out.discount) + " is more than the items' " +
                     FormatAmount(sum));
  }
  // Items of 7.00 and 3.00, the second with 1.00 off, give a sum of 9.00; a receipt discount of
  // 2.00 leaves 7.00 due. A total may then be absent or "7.00".
  zdf_amount due = sum - out.discount;
  // The limit applies to what is due, so a sum above it passes when the discount brings it down
  // far enough.
  if (due > kMaxAmount) throw InputError(receipt.Path("items") + ": together " + FormatAmount(due) + ", too much for one receipt");
  bool given = false;
  out.total = receipt.Amount("total", &given);
  if (!given) {
    out.total = due;
  } else if (out.total != due) {
    throw InputError(receipt.Path("total") + ": " + FormatAmount(out.total) + " is not the items' " + FormatAmount(sum) +
                     (out.discount != 0 ? " less the discount " + FormatAmount(out.discount) : "") + " = " +
                     FormatAmount(due));
  }
  // Amount sets given anew, so the answer left from the total does not carry over. An absent
  // payment means the exact total, with no change.
  out.payment = receipt.Amount("payment", &given);
  if (!given) out.payment = out.total;
  if (out.payment < out.total) {
    throw InputError(receipt.Path("payment") + ": " + FormatAmount(out.payment) + " does not cover the total " +
                     FormatAmount(out.total));
  }

  out.extraLines = receipt.Lines("extra_lines", kMaxExtraLines, kExtraLine);
  std::size_t block = 0;
  // The added 1 is the line end that each line takes up in the block.
  for (const std::string& line : out.extraLines) block += CharacterCount(line) + 1;
  if (block > kExtraBlock) {
    throw InputError(receipt.Path("extra_lines") + ": " + std::to_string(block) +
                     " characters with their line ends, at most " + std::to_string(kExtraBlock));
  }
  // A card of null means no card, as Find treats it as absent.
  out.hasCard = receipt.Find("card") != nullptr;
  if (out.hasCard) out.card = ReadCard(receipt, out.total);
  return out;
}

// Line and column (both from 1) of the byte at offset in text.
std::string Position(const std::string& text, std::size_t offset) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// nlohmann's message without its own prefix and position.
std::string Reason(const json::parse_error& e) {
  std::string what = e.what();
  // The library's text puts its exception id and position before the first ": ". That part is
  // dropped because Position already gives the place; text without a colon is kept whole.
  std::size_t colon = what.find(": ");
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace

std::vector<ReceiptInput> ReadReceipts(const std::string& text, const std::string& source) {
  json document;
  try {
    document = json::parse(text);
  } catch (const json::parse_error& e) {
    // byte is the position of the character that went wrong, counted from 1.
    std::size_t offset = e.byte == 0 ? 0 : e.byte - 1;
    throw InputError(source + ": " + Position(text, offset) + ": malformed JSON: " + Reason(e));
  }
  std::vector<ReceiptInput> receipts;
  try {
    // The form of the document decides, not the number of receipts: an array of one still gets
    // "[0]" in its paths and source.
    if (document.is_array()) {
      if (document.empty()) throw InputError("the batch: no receipt in it");
      for (std::size_t i = 0; i < document.size(); ++i) {
        std::string path = "[" + std::to_string(i) + "]";
        receipts.push_back(ReadReceipt(document[i], path, source + path));
      }
    } else {
      receipts.push_back(ReadReceipt(document, "", source));
    }
  } catch (const InputError& e) {
    // Paths inside the document do not name the file, so it is put in front here, once:
    // "batch.json: [1].items[0].price: missing".
    throw InputError(source + ": " + e.what());
  }
  return receipts;
}

}  // namespace dfcli
