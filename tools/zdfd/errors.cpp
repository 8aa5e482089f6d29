/*
 * Turns library results and the service's own refusals into an HTTP status with a JSON body.
 * LibraryError takes the status and short name from Classify, which falls back on IsLinkFailure
 * for results it does not list; ServiceError is given both by its caller.
 */
#include "errors.h"

namespace zdfd {
namespace {

struct Class {
  unsigned status;
  const char* error;
};

Class Classify(int result) {
  switch (result) {
    case ZDF_E_ARGUMENT: return {400, "bad-request"};
    case ZDF_E_REFUSED: return {422, "refused"};
    case ZDF_E_IN_DOUBT: return {409, "in-doubt"};
    case ZDF_E_KEY_CONFLICT: return {409, "key-conflict"};
    case ZDF_E_NO_SUCH_KEY: return {404, "no-such-key"};
    case ZDF_E_UNRECORDED: return {409, "unrecorded"};
    case ZDF_E_NOT_TAKEN: return {503, "not-taken"};
    case ZDF_E_JOURNAL: return {503, "journal"};
    case ZDF_E_UNSUPPORTED: return {501, "unsupported"};
    case ZDF_E_NO_MEMORY: return {503, "no-memory"};
    default: break;
  }
  // Comes after the switch, so a result listed there keeps its own class; what is neither listed
  // nor a link failure becomes 500.
  if (IsLinkFailure(result)) return {503, "link"};
  return {500, "internal"};
}

}  // namespace

bool IsLinkFailure(int result) {
  // The codes run downwards, so the range goes from ZDF_E_NO_DEVICE down to ZDF_E_MALFORMED_REPLY,
  // both included.
  return result == ZDF_E_NOT_CONNECTED || (result <= ZDF_E_NO_DEVICE && result >= ZDF_E_MALFORMED_REPLY);
}

Answer LibraryError(int result, const std::string& message, int printerError) {
  Class c = Classify(result);
  Answer answer{c.status, {{"error", c.error}, {"result", result}, {"result_text", zdf_result_text(result)},
                           {"message", message}}};
  // The printer's own error number is added only for a refusal; for other results printerError is
  // ignored.
  if (result == ZDF_E_REFUSED) {
    answer.body["printer_error"] = printerError;
    answer.body["printer_error_text"] = zdf_describe(printerError);
  }
  return answer;
}

Answer ServiceError(unsigned status, const std::string& error, const std::string& message,
                    const std::string& pointer) {
  Answer answer{status, {{"error", error}, {"message", message}}};
  if (!pointer.empty()) answer.body["pointer"] = pointer;
  return answer;
}

}  // namespace zdfd
