// One printer's part of a command: its open handle, and what it gave.
#ifndef DFCLI_SESSION_H
#define DFCLI_SESSION_H

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "exit_status.h"
#include "zdf.h"

namespace dfcli {

struct PrinterResult {
  std::string printer;                                // its name
  ExitStatus exit = kExitOk;
  nlohmann::json data = nlohmann::json::object();     // for --json
  std::vector<std::string> lines;                     // for people
  std::string message;                                // what failed, when exit is not kExitOk
  nlohmann::json error = nlohmann::json::object();    // the same for --json
};

// Thrown once a failure is recorded in the result: the printer's part ends.
struct Stopped {};

class Session {
 public:
  Session(zdf_printer* printer, PrinterResult* result, bool progressAllowed)
      : printer_(printer), result_(result), progressAllowed_(progressAllowed) {}

  zdf_printer* Printer() const { return printer_; }
  const std::string& Name() const { return result_->printer; }
  nlohmann::json& Data() { return result_->data; }
  void Say(const std::string& line) { result_->lines.push_back(line); }
  // Whether a progress bar may be drawn: one printer, a terminal, no trace.
  bool ProgressAllowed() const { return progressAllowed_; }

  // Nothing when result is ZDF_OK; otherwise records the failure of what
  // (the printer's error number and description for a refusal, the handle's
  // message for the rest) and throws Stopped.
  void Check(int result, const std::string& what);
  // Records a failure with its own status and message and throws Stopped;
  // error's "kind" is the status's unless error names one.
  [[noreturn]] void Fail(ExitStatus status, const std::string& message, nlohmann::json error);

 private:
  zdf_printer* printer_;
  PrinterResult* result_;
  bool progressAllowed_;
};

// The failure of result for a printer (handle may be NULL after a failed
// open): its message without the printer's name, and its JSON.
void DescribeFailure(const zdf_printer* handle, int result, const std::string& what, std::string* message,
                     nlohmann::json* error);

}  // namespace dfcli

#endif
