// The subcommands: each leaf of the command line with the planner that
// checks its input and says what to do.
#ifndef DFCLI_COMMAND_TABLE_H
#define DFCLI_COMMAND_TABLE_H

#include <CLI/CLI.hpp>
#include <map>
#include <string>

#include "plan.h"

namespace dfcli {

class CommandTable {
 public:
  struct Entry {
    std::string name;  // "report daily"
    Planner planner;
    bool takesJournal;  // whether --journal means anything to it
  };
  // Makes sub a command named name (its path under dfcli) run by planner.
  void Add(CLI::App* sub, const std::string& name, Planner planner, bool takesJournal = false) {
    entries_[sub] = Entry{name, std::move(planner), takesJournal};
  }
  // The command chosen on the parsed command line of app, or NULL.
  const Entry* Chosen(const CLI::App& app) const;

 private:
  std::map<const CLI::App*, Entry> entries_;
};

// The families of subcommands, each in its own file.  journal is the
// --journal FILE of the command line, read once it is parsed.
void AddStatusCommands(CLI::App& app, CommandTable& table);
void AddReceiptCommands(CLI::App& app, CommandTable& table, const std::string& journal);
void AddJournalCommands(CLI::App& app, CommandTable& table, const std::string& journal);
void AddReportCommands(CLI::App& app, CommandTable& table);
void AddCashCommands(CLI::App& app, CommandTable& table);
void AddClockCommands(CLI::App& app, CommandTable& table);
void AddDisplayCommands(CLI::App& app, CommandTable& table);
void AddRateCommands(CLI::App& app, CommandTable& table);
void AddSupportCommands(CLI::App& app, CommandTable& table);

// "--number N", 0 to 255: the number field of the printer's command.
CLI::Option* AddNumberOption(CLI::App* sub, unsigned* number);

}  // namespace dfcli

#endif
