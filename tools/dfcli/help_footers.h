// The end of each command's --help: the options that say where the printers
// are (CLI11 lists only a command's own), and where the exit statuses are
// told, once, for every command.
#ifndef DFCLI_HELP_FOOTERS_H
#define DFCLI_HELP_FOOTERS_H

#include <CLI/CLI.hpp>

namespace dfcli {

// After every command and the global options are added to app.
void AddHelpFooters(CLI::App& app);

}  // namespace dfcli

#endif
