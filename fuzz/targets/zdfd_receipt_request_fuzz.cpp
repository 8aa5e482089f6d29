// The print service's request-to-receipt conversion: any body either becomes
// a receipt that the library accepts and that the codec writes back to the
// same receipt, or is refused with 400 naming a field that is really in the
// body (its parent exists), never with a crash or a silent half receipt.
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/check.h"
#include "receipt_request.h"
#include "zdf_receipt_json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string body(reinterpret_cast<const char*>(data), size);
  zdfd::Answer error;
  std::shared_ptr<const zdfd::PrintableReceipt> receipt = zdfd::ReadReceiptRequest(body, &error);
  if (receipt) {
    FUZZ_CHECK(zdf_receipt_check(nullptr, receipt->get()) == ZDF_OK, "accepted but the library refuses: %s",
               zdf_error_message(nullptr));
    std::string canonical = zdf::receipt_json::EncodeText(*receipt->get());
    zdfd::Answer again;
    auto reread = zdfd::ReadReceiptRequest(canonical, &again);
    FUZZ_CHECK(reread != nullptr, "its own encoding is refused: %s", again.body.dump().c_str());
    FUZZ_CHECK(zdf::receipt_json::EncodeText(*reread->get()) == canonical, "the encoding does not round-trip: %s",
               canonical.c_str());
    return 0;
  }
  FUZZ_CHECK(error.status == 400, "refused with status %u", error.status);
  std::string kind = error.body.value("error", "");
  FUZZ_CHECK(kind == "bad-json" || kind == "bad-receipt", "refused as %s", kind.c_str());
  FUZZ_CHECK(!error.body.value("message", "").empty(), "refused without a message");
  if (kind == "bad-receipt") {
    std::string pointer = error.body.value("pointer", "");
    nlohmann::json document = nlohmann::json::parse(body, nullptr, false);
    FUZZ_CHECK(!document.is_discarded(), "a field refused in a body that is not JSON");
    if (!pointer.empty()) {
      nlohmann::json::json_pointer where(pointer);
      FUZZ_CHECK(document.contains(where.parent_pointer()), "the pointer %s names no place in the body",
                 pointer.c_str());
      FUZZ_CHECK(error.body.value("message", "").rfind(pointer, 0) == 0, "the message does not start with %s",
                 pointer.c_str());
    }
  }
  return 0;
}
