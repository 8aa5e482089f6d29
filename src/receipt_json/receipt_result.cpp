// What became of a receipt, in the words and the document the tools share.
#include "zdf_receipt_json.hpp"

namespace zdf {
namespace receipt_json {

const char* OutcomeName(zdf_outcome outcome) {
  switch (outcome) {
    case ZDF_RECEIPT_PRINTED: return "printed";
    case ZDF_RECEIPT_REFUSED: return "refused";
    case ZDF_RECEIPT_NOT_STARTED: return "not_started";
    case ZDF_RECEIPT_UNKNOWN: return "unknown";
    case ZDF_RECEIPT_INTERRUPTED: return "interrupted";
    case ZDF_RECEIPT_NOT_TAKEN: return "not_taken";
  }
  // A newer library's outcome: never reported as printed.
  return "unknown";
}

// Like OutcomeName, this returns string literals, so the caller never frees them. A value outside
// the enumerators falls through to the generic "step".
const char* StepName(zdf_step step) {
  switch (step) {
    case ZDF_STEP_CHECK: return "check";
    case ZDF_STEP_HEADER: return "header";
    case ZDF_STEP_ITEM: return "item";
    case ZDF_STEP_CLOSING: return "closing";
    case ZDF_STEP_CARD: return "card";
    case ZDF_STEP_CANCEL: return "cancel";
  }
  return "step";
}

// Amounts come from the receipt, the rest from the result: total 550 and payment 1000, once
// printed, give "change": "4.50".
nlohmann::json EncodeResult(const zdf::Receipt& receipt, const zdf_receipt_result& result, int code) {
  const zdf::Closing& closing = receipt.closing;
  nlohmann::json out = {{"outcome", OutcomeName(result.outcome)},
                        {"total", FormatZloty(closing.total)},
                        {"payment", FormatZloty(closing.payment)}};
  // Change is given only where a receipt was printed.
  if (result.outcome == ZDF_RECEIPT_PRINTED) out["change"] = FormatZloty(closing.payment - closing.total);
  // This overlaps with the case above: a printed receipt with a code other than ZDF_OK carries
  // both "change" and "step".
  if (result.outcome != ZDF_RECEIPT_PRINTED || code != ZDF_OK) {
    out["step"] = StepName(result.step);
    // The index is written only for the item step, so its absence means that no item is to blame,
    // while 0 names the first one.
    if (result.step == ZDF_STEP_ITEM) out["item"] = result.item;
  }
  if (result.printer_error != 0) out["printer_error"] = result.printer_error;
  return out;
}

// The casts rely on the C++ enums having the same numeric values as the C ones. An error code that
// tests false becomes ZDF_OK; otherwise only its number is passed on, without its category.
nlohmann::json EncodeResult(const zdf::Receipt& receipt, const zdf::ReceiptResult& result, std::error_code code) {
  zdf_receipt_result c{static_cast<zdf_outcome>(result.outcome), static_cast<zdf_step>(result.step), result.item,
                       result.printer_error};
  return EncodeResult(receipt, c, code ? code.value() : ZDF_OK);
}

}  // namespace receipt_json
}  // namespace zdf
