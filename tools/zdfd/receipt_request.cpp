#include "receipt_request.h"

#include "errors.h"
#include "zdf_receipt_json.hpp"

namespace zdfd {

std::shared_ptr<const PrintableReceipt> ReadReceiptRequest(const std::string& body, Answer* error) {
  try {
    return std::make_shared<const PrintableReceipt>(zdf::receipt_json::DecodeText(body));
  } catch (const zdf::receipt_json::DecodeError& e) {
    bool malformed = e.line() != 0;
    *error = ServiceError(400, malformed ? "bad-json" : "bad-receipt", e.what());
    if (!malformed) error->body["pointer"] = e.pointer();
    return nullptr;
  } catch (const nlohmann::json::exception& e) {
    // The JSON reader's own refusals that the codec lets through (a number
    // too large for a double) are malformed JSON as well.
    *error = ServiceError(400, "bad-json", std::string("malformed JSON: ") + e.what());
    return nullptr;
  }
}

}  // namespace zdfd
