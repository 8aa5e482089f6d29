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
  }
}

}  // namespace zdfd
