// What dfcli says when its command line does not parse: CLI11's refusals
// reworded in dfcli's voice, naming the option or command and what to do.
#ifndef DFCLI_COMMAND_LINE_MESSAGES_H
#define DFCLI_COMMAND_LINE_MESSAGES_H

#include <CLI/CLI.hpp>
#include <string>

namespace dfcli {

// The subcommand's path as typed ("report daily"), "" for none.
std::string TypedCommand(const CLI::App& app);

// The message for a ParseError of app's command line (not a call for help).
std::string CommandLineMessage(const CLI::App& app, const CLI::ParseError& e);

}  // namespace dfcli

#endif
