/*
 * Turns what a command produced into output and into the exit status that main returns. Results
 * from printers go through EmitResults, which also picks the gravest status, and commands without
 * a printer go through EmitOffline. Failures before any printer is opened go through EmitFailure,
 * with EmitInputError as its form for refused input. With asJson set, each path writes a single
 * document to standard output, errors included; otherwise lines go to standard output and messages
 * to standard error.
 */
#include "output.h"

#include <cstdio>

namespace dfcli {
namespace {

using nlohmann::json;

void PrintJson(const json& document) {
  // Replies from the printer are never put in raw, but a stray byte must not
  // cost the whole document.
  std::string text = document.dump(2, ' ', false, json::error_handler_t::replace);
  std::fputs((text + "\n").c_str(), stdout);
}

void PrintLines(const std::vector<std::string>& lines, const std::string& prefix) {
  for (const std::string& line : lines) std::fputs((prefix + line + "\n").c_str(), stdout);
}

// Ranks statuses by how much they matter to the caller, apart from their own numeric values. A new
// ExitStatus needs a case here, or it ranks with success and EmitResults would hide it.
int Gravity(ExitStatus status) {
  switch (status) {
    case kExitUnknownOutcome: return 4;
    case kExitLink: return 3;
    case kExitBadInput: return 2;
    case kExitRefused: return 1;
    case kExitOk: return 0;
  }
  return 0;
}

}  // namespace

ExitStatus EmitResults(const std::string& command, const std::vector<PrinterResult>& results, bool asJson) {
  ExitStatus worst = kExitOk;
  for (const PrinterResult& r : results) {
    // The comparison is strict, so the first of equal rank stays. Refused, link, ok gives ranks 1,
    // 3, 0 and so the link status; an empty list gives kExitOk.
    if (Gravity(r.exit) > Gravity(worst)) worst = r.exit;
  }
  if (asJson) {
    json printers = json::array();
    for (const PrinterResult& r : results) {
      json entry = r.data;
      // Set after copying the command's data, so these keys win over the same names in it.
      entry["printer"] = r.printer;
      entry["exit"] = static_cast<int>(r.exit);
      if (r.exit != kExitOk) entry["error"] = r.error;
      printers.push_back(entry);
    }
    PrintJson({{"command", command}, {"exit", static_cast<int>(worst)}, {"printers", printers}});
    return worst;
  }
  bool several = results.size() > 1;
  for (const PrinterResult& r : results) {
    std::fflush(stdout);
    PrintLines(r.lines, several ? r.printer + ": " : "");
    if (r.exit != kExitOk) {
      // stdout is buffered apart from stderr; without the flush, a printer's message could appear
      // before its own lines when both go to one terminal.
      std::fflush(stdout);
      // A message that names its printer already needs no prefix.
      bool named = r.message.find(r.printer) != std::string::npos;
      std::fprintf(stderr, "dfcli: %s%s%s\n", named ? "" : r.printer.c_str(), named ? "" : ": ", r.message.c_str());
    }
  }
  return worst;
}

ExitStatus EmitOffline(const std::string& command, const Plan& plan, bool asJson) {
  if (asJson) {
    json document = plan.data;
    document["command"] = command;
    document["exit"] = 0;
    PrintJson(document);
  } else {
    PrintLines(plan.lines, "");
  }
  return kExitOk;
}

ExitStatus EmitFailure(const std::string& command, ExitStatus status, const std::string& kind,
                       const std::string& message, bool asJson) {
  if (asJson) {
    PrintJson({{"command", command},
               {"exit", static_cast<int>(status)},
               {"error", {{"kind", kind}, {"message", message}}}});
  } else {
    std::fprintf(stderr, "dfcli: %s\n", message.c_str());
  }
  return status;
}

ExitStatus EmitInputError(const std::string& command, const std::string& message, bool asJson) {
  return EmitFailure(command, kExitBadInput, KindOf(kExitBadInput), message, asJson);
}

}  // namespace dfcli
