// What dfcli prints: lines for people on standard output and messages on
// standard error, or with --json one JSON document on standard output that
// carries the errors too.
#ifndef DFCLI_OUTPUT_H
#define DFCLI_OUTPUT_H

#include <string>
#include <vector>

#include "exit_status.h"
#include "plan.h"
#include "session.h"

namespace dfcli {

// The results of a command on its printers; returns the exit status: the
// gravest of the printers' (4 before 3 before 1 before 0).
ExitStatus EmitResults(const std::string& command, const std::vector<PrinterResult>& results, bool json);
// The result of a command that needs no printer.
ExitStatus EmitOffline(const std::string& command, const Plan& plan, bool json);
// A failure before any printer was opened: status, and the kind for --json.
ExitStatus EmitFailure(const std::string& command, ExitStatus status, const std::string& kind,
                       const std::string& message, bool json);
// Input refused before anything was sent: exit status 2.
ExitStatus EmitInputError(const std::string& command, const std::string& message, bool json);

}  // namespace dfcli

#endif
