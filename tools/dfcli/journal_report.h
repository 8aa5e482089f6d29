// The journal's receipts in words and in JSON: their states, the list's
// lines, one receipt with its commands and verdicts, and the command lines
// that settle a receipt in doubt.
#ifndef DFCLI_JOURNAL_REPORT_H
#define DFCLI_JOURNAL_REPORT_H

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "journal_store.h"

namespace dfcli {

// "in-progress", "printed", "refused", "not-started", "unknown",
// "not-printed", "interrupted": the names --state takes and the output uses.
const char* StateName(zdf_journal_state state);
// The state named, or -1 when text names none.
int StateNamed(const std::string& text);
// In progress or unknown: asked again, the receipt is not printed until the
// key is resolved.
bool InDoubt(zdf_journal_state state);

// One line of journal list, and its JSON.
std::string EntryLine(const JournalEntry& entry);
nlohmann::json EntrySummary(const JournalEntry& entry);
// journal show: the receipt with its evidence and its recorded commands.
std::vector<std::string> EntryLines(const std::string& journal, const JournalEntry& entry,
                                    const std::vector<zdf_journal_step>& steps);
nlohmann::json EntryDetail(const JournalEntry& entry, const std::vector<zdf_journal_step>& steps);
// A raw fiscal status as escaped text, "" for none.
std::string StatusText(const std::string& raw);

// What an operator does with a key in doubt, as command lines for this
// journal and the printer the receipt went to: "check the paper, or ...
// (dfcli --tcp H:P journal look KEY --journal FILE), then settle it: dfcli
// journal resolve KEY printed|not-printed --journal FILE".
std::string SettleAdvice(const std::string& journal, const std::string& key, const std::string& printer);
// "dfcli journal resolve KEY VERDICT --journal FILE", quoted for the shell.
std::string ResolveCommand(const std::string& journal, const std::string& key, const std::string& verdict);

}  // namespace dfcli

#endif
