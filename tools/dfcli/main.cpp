// dfcli: the fiscal printer from the shell, through the handle interface.
#include <cstdio>
#include <cstring>

#include "command_line_messages.h"
#include "command_table.h"
#include "global_options.h"
#include "help_footers.h"
#include "input_error.h"
#include "journal_store.h"
#include "output.h"
#include "runner.h"

namespace {

using namespace dfcli;

// Scans the raw arguments because a parse that failed may have stopped before options.json was
// set, and the error must still come out in the form asked for. The match is exact and ignores
// context, so a "--json" standing as another option's value counts too.
bool WantsJson(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--json") == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app(
      "dfcli: talks to a fiscal printer: status, receipts (at most once, with a journal), reports, cash, clock, "
      "display, the frame trace",
               "dfcli");
  app.set_version_flag("--version", std::string("dfcli, ZORBIKDF ") + zdf_version());
  app.require_subcommand(1);
  // Lets a global option be given after the subcommand as well as before it. Subcommands inherit
  // this setting when they are created, so it has to precede the Add...Commands calls.
  app.fallthrough();
  GlobalOptions options;
  AddGlobalOptions(app, &options);
  CommandTable table;
  AddStatusCommands(app, table);
  // options.journal is still empty here. The command keeps a reference and reads it after parsing,
  // so options must outlive the table's planners.
  AddReceiptCommands(app, table, options.journal);
  AddJournalCommands(app, table, options.journal);
  AddReportCommands(app, table);
  AddCashCommands(app, table);
  AddClockCommands(app, table);
  AddDisplayCommands(app, table);
  AddRateCommands(app, table);
  AddSupportCommands(app, table);
  AddHelpFooters(app);

  try {
    // The help and version exceptions derive from CLI::ParseError, so their handlers must stand
    // before it, or asking for help would be reported as bad input.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return EmitInputError(TypedCommand(app), CommandLineMessage(app, e), WantsJson(argc, argv));
  }

  const CommandTable::Entry* chosen = table.Chosen(app);
  if (chosen == nullptr) return EmitInputError(TypedCommand(app), "no command given (see dfcli --help)", options.json);
  Plan plan;
  try {
    ApplyGlobalOptions(options);
    if (!options.journal.empty() && !chosen->takesJournal) {
      throw InputError("--journal: " + chosen->name + " keeps no journal (receipt --key and the journal commands do)");
    }
    // The planner checks the command's own input and throws InputError before a printer or the
    // journal is opened.
    plan = chosen->planner();
    if (plan.perPrinter) {
      if (options.targets.empty()) {
        throw InputError("no printer given: use --port N, --device PATH or --tcp HOST:PORT");
      }
      if (plan.onePrinterOnly && options.targets.size() > 1) {
        throw InputError(chosen->name + " goes to one printer at a time; " + std::to_string(options.targets.size()) +
                         " were given");
      }
    }
    // Runs after the printer checks, since opening a journal creates an absent file: a command
    // refused for want of a printer leaves none behind.
    if (plan.prepare) plan.prepare();
  } catch (const InputError& e) {
    return EmitInputError(chosen->name, e.what(), options.json);
  } catch (const JournalError& e) {
    return EmitFailure(chosen->name, kExitLink, KindFor(ZDF_E_JOURNAL), e.what(), options.json);
  }
  if (!plan.perPrinter) return EmitOffline(chosen->name, plan, options.json);
  return EmitResults(chosen->name, RunOnPrinters(plan, options.targets, options.run), options.json);
}
