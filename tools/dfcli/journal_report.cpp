/*
 * Turns journal entries and their recorded steps into terminal lines and JSON. EntryLine and
 * EntrySummary give the short forms, EntryLines and EntryDetail the full ones, EntryDetail
 * starting from the summary and adding to it. State names, verdicts and refusals come from shared
 * helpers, so text and JSON use the same words, though text shows local time and JSON shows UTC.
 * The functions keep no state and take the journal's location only to write it into suggested
 * commands.
 */
#include "journal_report.h"

#include <cstdio>
#include <ctime>

#include "amount.h"
#include "receipt_words.h"
#include "trace_format.h"

namespace dfcli {
namespace {

using nlohmann::json;

// Indexed by the numeric value of zdf_journal_state, so the order must follow the enumerators: a
// name inserted or moved here would relabel states in the output and in --state.
constexpr const char* kStateNames[] = {"in-progress", "printed",     "refused",    "not-started",
                                       "unknown",     "not-printed", "interrupted", "not-taken"};
constexpr int kStates = static_cast<int>(sizeof kStateNames / sizeof kStateNames[0]);

// What each state means for the next receipt asked under its key.
const char* StateMeaning(zdf_journal_state state) {
  switch (state) {
    case ZDF_JOURNAL_IN_PROGRESS: return "being sent, or whatever sent it stopped: in doubt";
    case ZDF_JOURNAL_PRINTED: return "printed, or resolved as printed: never printed again";
    case ZDF_JOURNAL_REFUSED: return "refused and cancelled: the next receipt under the key prints it";
    case ZDF_JOURNAL_NOT_STARTED: return "nothing reached the printer: the next receipt under the key prints it";
    case ZDF_JOURNAL_UNKNOWN: return "the closing went out, its verdict was lost: in doubt";
    case ZDF_JOURNAL_NOT_PRINTED: return "resolved as not printed: the next receipt under the key prints it";
    case ZDF_JOURNAL_INTERRUPTED:
      return "the link failed before the closing went out: the next receipt under the key prints it";
    case ZDF_JOURNAL_NOT_TAKEN:
      return "the printer did not take the closing and the receipt was cancelled: the next receipt under the key "
             "prints it";
  }
  // Reached only for a value outside the enumerators listed above.
  return "";
}

// "2026-12-22 10:20:00" in local time; with micro, ".123456" after it.
std::string LocalTime(zdf_amount us, bool micro) {
  // Whole seconds go to the calendar functions and the remainder becomes the fraction: 5000042
  // gives 5 seconds and 42, printed as .000042.
  std::time_t seconds = static_cast<std::time_t>(us / 1000000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[48];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  // Copied out before text is reused for the fraction.
  std::string out = text;
  if (micro) {
    std::snprintf(text, sizeof text, ".%06lld", static_cast<long long>(us % 1000000));
    out += text;
  }
  return out;
}

// "2026-12-22T09:20:00.123456Z".
std::string UtcTime(zdf_amount us) {
  std::time_t seconds = static_cast<std::time_t>(us / 1000000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[48];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  char micro[16];
  std::snprintf(micro, sizeof micro, ".%06lldZ", static_cast<long long>(us % 1000000));
  return std::string(text) + micro;
}

std::string Refusal(int printerError) {
  std::string description = zdf_describe(printerError);
  // An error number without a description stands alone, as "error 18", with no trailing colon.
  return "error " + std::to_string(printerError) + (description.empty() ? "" : ": " + description);
}

// A step's verdict in words: "executed", "refused: error 18: ...", "no reply".
std::string Verdict(const zdf_journal_step& step) {
  if (step.result == ZDF_OK) return "executed";
  if (step.result == ZDF_E_REFUSED) return "refused: " + Refusal(step.printer_error);
  return zdf_result_text(step.result);
}

// The text as one word of a shell command line.
std::string ShellWord(const std::string& text) {
  // An empty text is not plain: it has to come out as '' or the shell would drop the argument.
  bool plain = !text.empty();
  for (char c : text) {
    bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                std::string("._/:@%+=,-").find(c) != std::string::npos;
    plain = plain && safe;
  }
  if (plain) return text;
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so the string is closed, an escaped quote is
  // written and the string is opened again: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

json ReceiptValue(const std::string& text) {
  // Parsed without exceptions: text that is not valid JSON is passed on as a plain JSON string, so
  // the receipt is shown either way.
  json value = json::parse(text, nullptr, false);
  return value.is_discarded() ? json(text) : value;
}

}  // namespace

const char* StateName(zdf_journal_state state) {
  int index = static_cast<int>(state);
  // The range test keeps a number outside the table from indexing past it.
  return index >= 0 && index < kStates ? kStateNames[index] : "unknown-state";
}

int StateNamed(const std::string& text) {
  for (int i = 0; i < kStates; ++i) {
    if (text == kStateNames[i]) return i;
  }
  return -1;
}

bool InDoubt(zdf_journal_state state) { return state == ZDF_JOURNAL_IN_PROGRESS || state == ZDF_JOURNAL_UNKNOWN; }

std::string EntryLine(const JournalEntry& e) {
  char text[64];
  // The state is padded to 11, the length of not-started, and the total is right-aligned to 10, so
  // that the columns line up.
  std::snprintf(text, sizeof text, "  %-11s %10s  ", StateName(e.state), FormatZloty(e.total).c_str());
  return LocalTime(e.updatedUs, false) + text + e.printer + "  " + e.key;
}

json EntrySummary(const JournalEntry& e) {
  json summary = {{"key", e.key},
                  {"state", StateName(e.state)},
                  {"in_doubt", InDoubt(e.state)},
                  {"printer", e.printer},
                  {"total", FormatZloty(e.total)},
                  {"created", UtcTime(e.createdUs)},
                  {"created_us", e.createdUs},
                  {"updated", UtcTime(e.updatedUs)},
                  {"updated_us", e.updatedUs}};
  // Zero means that no printer error was kept, so both fields are left out rather than given as 0.
  if (e.printerError != 0) {
    summary["printer_error"] = e.printerError;
    summary["description"] = zdf_describe(e.printerError);
  }
  return summary;
}

std::string StatusText(const std::string& raw) {
  return EscapeBytes(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

std::vector<std::string> EntryLines(const std::string& journal, const JournalEntry& e,
                                    const std::vector<zdf_journal_step>& steps) {
  std::vector<std::string> lines = {
      "key            " + e.key,
      std::string("state          ") + StateName(e.state) + ": " + StateMeaning(e.state),
      "printer        " + e.printer,
      "total          " + FormatZloty(e.total),
      "created        " + LocalTime(e.createdUs, true),
      "updated        " + LocalTime(e.updatedUs, true),
  };
  if (e.printerError != 0) lines.push_back("refused with   " + Refusal(e.printerError));
  lines.push_back("status before  " + (e.statusBefore.empty() ? "none read" : "\"" + StatusText(e.statusBefore) + "\""));
  lines.push_back("status looked  " + (e.statusLooked.empty() ? "none read" : "\"" + StatusText(e.statusLooked) + "\""));
  lines.push_back("receipt        " + e.receipt);
  lines.push_back("commands       " + std::to_string(steps.size()) + " recorded");
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const zdf_journal_step& step = steps[i];
    char where[32];
    std::snprintf(where, sizeof where, "%-10s", StepWhere(step.step, step.item).c_str());
    lines.push_back("  " + TimeOfDay(step.time_us) + "  " + where + " " + (step.verdict ? Verdict(step) : "written"));
    bool last = i + 1 == steps.size();
    // A written step is answered by the verdict right after it. When the list ends or another
    // written step follows, no answer was kept: written, written, verdict puts the extra line
    // after the first.
    if (!step.verdict && (last || steps[i + 1].verdict == 0)) {
      lines.push_back(std::string(19, ' ') + where + " no verdict recorded");
    }
  }
  if (InDoubt(e.state)) lines.push_back("in doubt: " + SettleAdvice(journal, e.key, e.printer));
  return lines;
}

json EntryDetail(const JournalEntry& e, const std::vector<zdf_journal_step>& steps) {
  json detail = EntrySummary(e);
  detail["meaning"] = StateMeaning(e.state);
  detail["receipt"] = ReceiptValue(e.receipt);
  detail["status_before"] = StatusText(e.statusBefore);
  detail["status_looked"] = StatusText(e.statusLooked);
  json commands = json::array();
  for (const zdf_journal_step& step : steps) {
    json c = {{"time", UtcTime(step.time_us)},
              {"time_us", step.time_us},
              {"step", zdf::receipt_json::StepName(step.step)},
              {"event", step.verdict ? "verdict" : "written"}};
    if (step.step == ZDF_STEP_ITEM) c["item"] = step.item;
    // The result is reported only for a verdict; a written event says just that the command was
    // recorded, not how it went.
    if (step.verdict) {
      c["code"] = step.result;
      c["verdict"] = Verdict(step);
      if (step.result == ZDF_E_REFUSED) c["printer_error"] = step.printer_error;
    }
    commands.push_back(c);
  }
  detail["commands"] = commands;
  return detail;
}

std::string SettleAdvice(const std::string& journal, const std::string& key, const std::string& printer) {
  // The option is chosen from the stored printer name: a leading slash, as in /dev/ttyUSB0, gives
  // --device, and a name without one gives --tcp.
  std::string where = (printer.compare(0, 1, "/") == 0 ? "--device " : "--tcp ") + ShellWord(printer);
  std::string tail = ShellWord(key) + " --journal " + ShellWord(journal);
  return "check the paper, or compare the fiscal status kept before the receipt with the printer's now (dfcli " +
         where + " journal look " + tail + "), then settle it: " + ResolveCommand(journal, key, "printed|not-printed");
}

std::string ResolveCommand(const std::string& journal, const std::string& key, const std::string& verdict) {
  // verdict is not quoted: callers here pass the choice "printed|not-printed", and ShellWord would
  // put quotes around it because of the bar.
  return "dfcli journal resolve " + ShellWord(key) + " " + verdict + " --journal " + ShellWord(journal);
}

}  // namespace dfcli
