// journal list|show|resolve|look: the receipt journal read, and a receipt in
// doubt looked at and settled.
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "command_table.h"
#include "validators.h"
#include "input_error.h"
#include "journal_report.h"
#include "journal_store.h"

namespace dfcli {
namespace {

using nlohmann::json;

// Not a journal state: the two states in doubt together.
constexpr const char kInDoubtChoice[] = "in-doubt";

// The journal commands read a journal that exists: a mistyped name must not
// quietly make an empty one.  Only receipt --key makes a journal.
std::shared_ptr<Journal> OpenExisting(const std::string& path, const std::string& command) {
  // Checked first, so a build without the journal says so before it asks for an option that could
  // not help.
  if (!Journal::BuiltIn()) throw JournalError(Journal::kNotBuilt);
  if (path.empty()) throw InputError(command + " needs --journal LOCATION, the journal to read");
  struct stat info {};
  // Only a file location can be looked up this way; a PostgreSQL location skips the test and goes
  // straight to the open.
  if (Journal::IsFile(path) && stat(path.c_str(), &info) != 0) {
    throw JournalError("--journal: " + path + " does not exist (receipt --key makes a journal)");
  }
  return std::make_shared<Journal>(path);
}

// A failed call in words: bad input for a key the journal holds no receipt
// under (or not in the state asked for), the journal's failure otherwise.
[[noreturn]] void Throw(const Journal& journal, int result) {
  // ExitFor decides: ZDF_E_NO_SUCH_KEY maps to kExitBadInput and becomes an InputError, while
  // ZDF_E_JOURNAL maps to kExitLink and becomes a JournalError.
  if (ExitFor(result) == kExitBadInput) throw InputError(journal.Message());
  throw JournalError(journal.Message());
}

// Returns only on success, since Throw does not return. steps may be null when the caller wants
// the entry alone; the steps then go to a local vector, because Journal::Show writes through the
// pointer it is given.
JournalEntry ShowEntry(Journal& journal, const std::string& key, std::vector<zdf_journal_step>* steps) {
  JournalEntry entry;
  std::vector<zdf_journal_step> ignored;
  int rc = journal.Show(key, &entry, steps != nullptr ? steps : &ignored);
  if (rc != ZDF_OK) Throw(journal, rc);
  return entry;
}

// Guards the commands that act on doubt: a key in a settled state, such as printed, ends in an
// InputError worded with doing, "nothing to resolve" or "nothing to look at".
JournalEntry InDoubtEntry(Journal& journal, const std::string& key, const std::string& doing) {
  JournalEntry entry = ShowEntry(journal, key, nullptr);
  if (!InDoubt(entry.state)) {
    throw InputError("key " + key + " is " + StateName(entry.state) + ", not in doubt: nothing to " + doing);
  }
  return entry;
}

std::vector<JournalEntry> ListEntries(Journal& journal, const std::string& state) {
  std::vector<JournalEntry> entries;
  if (state == kInDoubtChoice) {
    for (zdf_journal_state s : {ZDF_JOURNAL_IN_PROGRESS, ZDF_JOURNAL_UNKNOWN}) {
      int rc = journal.List(s, &entries);
      if (rc != ZDF_OK) Throw(journal, rc);
    }
    // The two calls append to one vector, which leaves the in-progress receipts before the unknown
    // ones. Sorting restores one order by age: in-progress created at 300 and unknown at 100 come
    // out as 100, 300, with equal times ordered by key.
    std::stable_sort(entries.begin(), entries.end(), [](const JournalEntry& a, const JournalEntry& b) {
      return a.createdUs != b.createdUs ? a.createdUs < b.createdUs : a.key < b.key;
    });
    return entries;
  }
  // -1 asks for every state. StateNamed also gives -1 for a name it does not know, so state has to
  // be one that the --state check let through.
  int rc = journal.List(state.empty() ? -1 : StateNamed(state), &entries);
  if (rc != ZDF_OK) Throw(journal, rc);
  return entries;
}

// Walks the enumerators from first to last, which relies on their values being consecutive.
// in-doubt is added by hand, as it has no enumerator.
std::vector<std::string> StateChoices() {
  std::vector<std::string> choices;
  for (int i = ZDF_JOURNAL_IN_PROGRESS; i <= ZDF_JOURNAL_NOT_TAKEN; ++i) {
    choices.push_back(StateName(static_cast<zdf_journal_state>(i)));
  }
  choices.push_back(kInDoubtChoice);
  return choices;
}

// The shared_ptr keeps the option's storage alive after this function returns: CLI11 writes to it
// while parsing and the stored lambda reads it later. path is captured by reference and read only
// when the command runs, so its string must outlive the table.
void AddList(CLI::App* group, CommandTable& table, const std::string& path) {
  auto state = std::make_shared<std::string>();
  CLI::App* list = group->add_subcommand("list", "the journal's receipts, oldest first");
  list->add_option("--state", *state, "only the receipts in this state; in-doubt: in-progress and unknown")
      ->type_name("STATE")
      ->check(OneOf(StateChoices()));
  table.Add(list, "journal list", [state, &path] {
    std::shared_ptr<Journal> journal = OpenExisting(path, "journal list");
    Plan plan;
    json receipts = json::array();
    for (const JournalEntry& entry : ListEntries(*journal, *state)) {
      receipts.push_back(EntrySummary(entry));
      plan.lines.push_back(EntryLine(entry));
    }
    if (receipts.empty()) plan.lines.push_back(state->empty() ? "no receipts" : "no receipts " + *state);
    plan.data = {{"journal", path}, {"state", state->empty() ? "all" : *state}, {"receipts", receipts}};
    return plan;
  }, true);
}

void AddShow(CLI::App* group, CommandTable& table, const std::string& path) {
  auto key = std::make_shared<std::string>();
  CLI::App* show = group->add_subcommand("show", "one receipt: its state, evidence, and recorded commands");
  show->add_option("KEY", *key, "the receipt's key")->required();
  table.Add(show, "journal show", [key, &path] {
    std::shared_ptr<Journal> journal = OpenExisting(path, "journal show");
    std::vector<zdf_journal_step> steps;
    JournalEntry entry = ShowEntry(*journal, *key, &steps);
    Plan plan;
    plan.data = {{"journal", path}, {"receipt", EntryDetail(entry, steps)}};
    plan.lines = EntryLines(path, entry, steps);
    return plan;
  }, true);
}

void AddResolve(CLI::App* group, CommandTable& table, const std::string& path) {
  struct Args {
    std::string key, verdict;
  };
  auto args = std::make_shared<Args>();
  CLI::App* resolve = group->add_subcommand(
      "resolve", "settle a receipt in doubt once the paper is checked: printed (never print it again) or "
                 "not-printed (the next receipt under the key prints it)");
  resolve->add_option("KEY", args->key, "the receipt's key")->required();
  resolve->add_option("VERDICT", args->verdict, "printed or not-printed")
      ->required()
      ->check(OneOf({"printed", "not-printed"}));
  table.Add(resolve, "journal resolve", [args, &path] {
    std::shared_ptr<Journal> journal = OpenExisting(path, "journal resolve");
    // Called for its check alone: the entry is dropped, but a key not in doubt stops here, before
    // Resolve changes anything.
    InDoubtEntry(*journal, args->key, "resolve");
    bool printed = args->verdict == "printed";
    int rc = journal->Resolve(args->key, printed);
    if (rc != ZDF_OK) Throw(*journal, rc);
    Plan plan;
    // Both verdict words are spelled like the state names in the report, so this field matches
    // what journal show gives for the key.
    plan.data = {{"journal", path}, {"key", args->key}, {"state", args->verdict}};
    plan.lines.push_back("key " + args->key + " resolved as " +
                         (printed ? "printed: it is never printed again"
                                  : "not printed: the next receipt under the key prints it"));
    return plan;
  }, true);
}

void AddLook(CLI::App* group, CommandTable& table, const std::string& path) {
  auto key = std::make_shared<std::string>();
  CLI::App* look = group->add_subcommand(
      "look", "read the printer's fiscal status now and keep it with the receipt in doubt, as evidence");
  look->add_option("KEY", *key, "the receipt's key")->required();
  table.Add(look, "journal look", [key, &path] {
    // Both lambdas below outlive this one, so they share these two boxes: prepare fills them and
    // perPrinter reads them. prepare has to run first, as perPrinter dereferences the journal
    // without a test.
    auto opened = std::make_shared<std::shared_ptr<Journal>>();
    auto sentTo = std::make_shared<std::string>();
    Plan plan;
    plan.onePrinterOnly = true;
    plan.prepare = [opened, sentTo, key, &path] {
      *opened = OpenExisting(path, "journal look");
      *sentTo = InDoubtEntry(**opened, *key, "look at").printer;
    };
    plan.perPrinter = [opened, sentTo, key](Session& s) {
      Journal& journal = **opened;
      std::string here = zdf_printer_name(s.Printer());
      // The names must match exactly, character for character. Fail has to leave the lambda here,
      // because the next step reads the status from s.Printer().
      if (here != *sentTo) {
        // Another printer's status says nothing about this receipt.
        s.Fail(kExitBadInput, "key " + *key + " was sent to " + *sentTo + ", not to " + here + "; nothing was read",
               {{"key", *key}, {"sent_to", *sentTo}});
      }
      int rc = journal.Look(s.Printer(), *key);
      // These two results are reported in the journal's words; the remaining ones, ZDF_OK among
      // them, go to Check as the outcome of talking to the printer.
      if (rc == ZDF_E_JOURNAL || rc == ZDF_E_ARGUMENT) {
        s.Fail(ExitFor(rc), journal.Message(), {{"kind", KindFor(rc)}, {"code", rc}, {"key", *key}});
      }
      s.Check(rc, "fiscal status");
      JournalEntry entry;
      std::vector<zdf_journal_step> steps;
      // Read back from the journal, so that the output shows the statuses as stored, the earlier
      // one beside the one just taken.
      rc = journal.Show(*key, &entry, &steps);
      if (rc != ZDF_OK) s.Fail(ExitFor(rc), journal.Message(), {{"kind", KindFor(rc)}, {"code", rc}, {"key", *key}});
      s.Data()["key"] = *key;
      s.Data()["state"] = StateName(entry.state);
      s.Data()["status_before"] = StatusText(entry.statusBefore);
      s.Data()["status_looked"] = StatusText(entry.statusLooked);
      s.Say("the fiscal status is kept with key " + *key);
      s.Say("status before  " + (entry.statusBefore.empty() ? "none read" : "\"" + StatusText(entry.statusBefore) + "\""));
      s.Say("status now     \"" + StatusText(entry.statusLooked) + "\"");
      s.Say("a receipt counter (after the tax rates) one higher now than before says it was printed; settle it: " +
            ResolveCommand(journal.Path(), *key, "printed|not-printed"));
    };
    return plan;
  }, true);
}

}  // namespace

void AddJournalCommands(CLI::App& app, CommandTable& table, const std::string& journal) {
  CLI::App* group = app.add_subcommand(
      "journal", "the receipt journal of receipt --key (--journal FILE): list, show, look at and resolve receipts");
  // A bare "dfcli journal" is refused while parsing, since exactly one subcommand has to be named.
  group->require_subcommand(1);
  AddList(group, table, journal);
  AddShow(group, table, journal);
  AddResolve(group, table, journal);
  AddLook(group, table, journal);
}

}  // namespace dfcli
