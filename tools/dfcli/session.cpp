/*
 * Turns a library result code into the message, JSON error and exit status of one printer's
 * result. Check passes a failure through DescribeFailure to Fail, which fills in the result and
 * throws Stopped; RunOne catches that, so the rest of the plan is skipped for this printer only.
 * When opening fails there is no Session, and RunOne calls DescribeFailure itself with a null
 * handle.
 */
#include "session.h"

namespace dfcli {

void DescribeFailure(const zdf_printer* handle, int result, const std::string& what, std::string* message,
                     nlohmann::json* error) {
  std::string detail = zdf_error_message(handle);
  *error = {{"kind", KindFor(result)}, {"code", result}, {"reason", zdf_result_text(result)}, {"what", what}};
  if (result == ZDF_E_REFUSED) {
    int number = zdf_printer_error(handle);
    std::string description = zdf_describe(number);
    *message = what + ": refused by the printer: error " + std::to_string(number) +
               (description.empty() ? "" : ": " + description);
    (*error)["printer_error"] = number;
    (*error)["description"] = description;
  } else {
    // The library's message says what failed in full; its result's short
    // name would only say it again.
    *message = what + ": " + (detail.empty() ? std::string(zdf_result_text(result)) : detail);
  }
  (*error)["message"] = *message;
}

void Session::Check(int result, const std::string& what) {
  if (result == ZDF_OK) return;
  std::string message;
  nlohmann::json error;
  DescribeFailure(printer_, result, what, &message, &error);
  Fail(ExitFor(result), message, error);
}

void Session::Fail(ExitStatus status, const std::string& message, nlohmann::json error) {
  result_->exit = status;
  result_->message = message;
  // An error that came through Check already has the kind of its result code, which is kept.
  if (!error.contains("kind")) error["kind"] = KindOf(status);
  error["message"] = message;
  result_->error = error;
  throw Stopped{};
}

}  // namespace dfcli
