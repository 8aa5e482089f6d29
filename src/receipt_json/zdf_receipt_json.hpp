// zdf_receipt_json.hpp: the receipt as JSON, for every tool that reads or
// writes one (dfcli, the journal, the print service).  One document shape,
// published as schema/receipt.schema.json:
//
//   {"header": ["..."], "cashier": "KASA1",
//    "items": [{"name": "CHLEB", "quantity": "2", "rate": "A", "price": "3.50",
//               "gross": "7.00", "discount": "0.50"}],
//    "discount": "1.00", "total": "5.50", "payment": "10.00", "extra_lines": ["..."],
//    "card": {"refund": false, "card_name": "VISA", "amount": "5.50", ...}}
//
// Amounts are decimal strings in złoty ("3.50"); grosze exist only in the
// zdf.h structs.  A decoded receipt is one that zdf_receipt_check accepts
// for Windows-1250: every refusal names its field as a JSON pointer
// ("/items/1/price: ..."), so that a caller can point at what to change.
#ifndef ZDF_RECEIPT_JSON_HPP
#define ZDF_RECEIPT_JSON_HPP

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "zdf.h"
#include "zdf.hpp"

namespace zdf {
namespace receipt_json {

// Why a text or a document is not a receipt.  what() is the whole message:
// "/items/1/price: ..." for a field (the pointer is relative to the document
// given to Decode, or starts with its base), "line 3, column 7: malformed
// JSON: ..." for a text that is not JSON at all.
class DecodeError : public std::runtime_error {
 public:
  DecodeError(std::string pointer, std::string reason);
  DecodeError(std::size_t line, std::size_t column, std::string reason);
  // The field: "" for the document itself, and for malformed JSON.
  const std::string& pointer() const noexcept { return pointer_; }
  // What is wrong with it, without the pointer.
  const std::string& reason() const noexcept { return reason_; }
  // Where malformed JSON went wrong, counted from 1; 0 for a field's error.
  std::size_t line() const noexcept { return line_; }
  std::size_t column() const noexcept { return column_; }

 private:
  std::string pointer_;
  std::string reason_;
  std::size_t line_ = 0;
  std::size_t column_ = 0;
};

// ---- Decoding ----

// One receipt from a JSON value, as a zdf::Receipt (closing number 1 unless
// the document says otherwise).  base is the pointer of value inside a
// larger document ("/receipt"), prefixed to every pointer of an error.
// Throws DecodeError.
zdf::Receipt Decode(const nlohmann::json& value, const std::string& base = "");
// One receipt from JSON text.  Throws DecodeError.
zdf::Receipt DecodeText(std::string_view text);
// A batch: one receipt object, or an array of at least one.  Throws
// DecodeError; pointers start with the receipt's index ("/1/items/0/name")
// when the text is an array.
std::vector<zdf::Receipt> DecodeBatchText(std::string_view text);

// ---- Encoding ----

// The canonical document of a receipt: every field present, keys in
// alphabetical order, no blanks in EncodeText, so that the same receipt
// always gives the same bytes (the journal compares receipts by them).
// Decode(Encode(r)) gives r back for every receipt Decode accepts.
nlohmann::json Encode(const zdf::Receipt& receipt);
nlohmann::json Encode(const zdf_receipt& receipt);
std::string EncodeText(const zdf::Receipt& receipt);
std::string EncodeText(const zdf_receipt& receipt);

// What became of a receipt, as the tools report it:
//   {"outcome": "printed", "total": "5.50", "payment": "10.00", "change": "4.50"}
// and when it was not printed (or its card slip failed) "step" and, at an
// item, "item" (counted from 0), with no change: none was given; after a
// refusal "printer_error", the printer's error number.  outcome
// names: printed, refused, not_started, unknown, interrupted, not_taken.
// code is what the print call returned (a printed receipt whose card slip
// failed is printed, with the step "card").
nlohmann::json EncodeResult(const zdf::Receipt& receipt, const zdf_receipt_result& result, int code);
nlohmann::json EncodeResult(const zdf::Receipt& receipt, const zdf::ReceiptResult& result, std::error_code code);

// ---- Words ----

// "printed", "refused", "not_started", "unknown", "interrupted", "not_taken".
const char* OutcomeName(zdf_outcome outcome);
// "check", "header", "item", "closing", "card", "cancel".
const char* StepName(zdf_step step);

// ---- Amounts in złoty ----

// The largest amount the codec takes in any field (the printer's signed
// 32-bit amount).
constexpr zdf_amount kMaxAmount = 2147483647;
// "3.50" -> 350: digits, optionally '.' and one or two more; no sign, no
// blanks, at most kMaxAmount.  Empty when text is not such an amount.
std::optional<zdf_amount> ParseZloty(std::string_view text);
// 350 -> "3.50", -100 -> "-1.00".
std::string FormatZloty(zdf_amount grosze);
// What ParseZloty takes, for messages: "an amount in złoty with at most two
// decimals, 0 to 21474836.47 (such as \"3.50\")".
std::string ZlotyRule();

}  // namespace receipt_json
}  // namespace zdf

#endif
