// describe N and raw PAYLOAD: for support.
#include <memory>

#include "command_table.h"
#include "validators.h"
#include "input_error.h"
#include "field_check.h"
#include "trace_format.h"

namespace dfcli {
namespace {

// \r, \n, \t and \\ in the payload as typed; any other backslash is an error,
// so that a typo never goes out.
std::string Unescape(const std::string& typed) {
  std::string out;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    if (typed[i] != '\\') {
      out.push_back(typed[i]);
      continue;
    }
    char next = i + 1 < typed.size() ? typed[i + 1] : '\0';
    switch (next) {
      case 'r': out.push_back('\r'); break;
      case 'n': out.push_back('\n'); break;
      case 't': out.push_back('\t'); break;
      case '\\': out.push_back('\\'); break;
      default:
        throw InputError("PAYLOAD: \"\\" + std::string(next ? 1 : 0, next) + "\" at character " +
                         std::to_string(i + 1) + " is not one of the escapes \\r \\n \\t \\\\");
    }
    ++i;
  }
  return out;
}

// The library's own check of a raw payload: all but ESC, which would end
// the frame, and at most one frame's payload.
void CheckPayload(const std::string& payload) {
  if (payload.empty()) throw InputError("PAYLOAD: empty");
  CheckField("PAYLOAD", payload, ZDF_WIDTH_RAW_PAYLOAD, ZDF_TEXT_CONTROLS);
}

}  // namespace

void AddSupportCommands(CLI::App& app, CommandTable& table) {
  auto number = std::make_shared<int>(0);
  CLI::App* describe = app.add_subcommand("describe", "the printer's error number N in words (needs no printer)");
  describe->add_option("N", *number, "the error number, 0 to 255")->required()->check(WholeNumber(0, 255));
  table.Add(describe, "describe", [number] {
    Plan plan;
    std::string description = zdf_describe(*number);
    plan.data = {{"number", *number}, {"description", description}};
    plan.lines.push_back(std::to_string(*number) + ": " + (description.empty() ? "no description" : description));
    return plan;
  });

  struct RawArgs {
    std::string payload;
    bool reply = false;
  };
  auto args = std::make_shared<RawArgs>();
  CLI::App* raw = app.add_subcommand("raw", "frame PAYLOAD as a command and send it; with --reply read its reply");
  raw->add_option("PAYLOAD", args->payload, "the payload as text; \\r \\n \\t \\\\ stand for CR, LF, TAB, backslash")
      ->required();
  raw->add_flag("--reply", args->reply, "read one reply frame and print it");
  table.Add(raw, "raw", [args] {
    std::string payload = Unescape(args->payload);
    CheckPayload(payload);
    bool reply = args->reply;
    Plan plan;
    plan.onePrinterOnly = true;
    plan.perPrinter = [payload, reply](Session& s) {
      unsigned char buffer[1024];
      std::size_t length = 0;
      int rc = zdf_raw(s.Printer(), payload.c_str(), reply ? buffer : nullptr, sizeof buffer, &length);
      // A command that answers leaves its reply where the verdict was awaited.
      s.Check(rc, rc == ZDF_E_MALFORMED_REPLY && !reply ? "raw (a command that answers needs --reply)" : "raw");
      const auto* bytes = reinterpret_cast<const unsigned char*>(payload.data());
      s.Data()["sent"] = EscapeBytes(bytes, payload.size());
      s.Say("sent  \"" + EscapeBytes(bytes, payload.size()) + "\"");
      if (!reply) return;
      s.Data()["reply"] = {{"text", EscapeBytes(buffer, length)}, {"hex", HexBytes(buffer, length)}};
      s.Say("reply \"" + EscapeBytes(buffer, length) + "\"");
      s.Say("      " + HexBytes(buffer, length));
    };
    return plan;
  });
}

}  // namespace dfcli
