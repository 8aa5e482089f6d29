#include "help_footers.h"

#include <string>

namespace dfcli {
namespace {

constexpr const char kExitStatuses[] = "Exit statuses: see dfcli(1).";
// Where CLI11 starts the descriptions of a command's own options.
constexpr std::size_t kDescriptionColumn = 30;

// The tool's own options, as a command's help lists them: "--port N  COM
// number N as ...".
std::string GlobalOptionLines(const CLI::App& app) {
  std::string lines;
  for (const CLI::Option* option : app.get_options()) {
    const std::string name = option->get_name();
    if (name == "--help" || name == "--version" || option->get_group().empty()) continue;
    std::string left = "  " + name + (option->get_type_size() > 0 ? " " + option->get_type_name() : "");
    if (left.size() < kDescriptionColumn) left.resize(kDescriptionColumn, ' ');
    lines += left + option->get_description() + "\n";
  }
  return lines;
}

void AddTo(CLI::App& command, const std::string& footer) {
  for (CLI::App* sub : command.get_subcommands({})) {
    sub->footer(footer);
    AddTo(*sub, footer);
  }
}

}  // namespace

void AddHelpFooters(CLI::App& app) {
  app.footer(std::string("dfcli COMMAND --help tells more about each command; man dfcli about the JSON receipt. ") +
             kExitStatuses);
  AddTo(app, "Options of dfcli, before or after the command:\n" + GlobalOptionLines(app) + "\n" + kExitStatuses);
}

}  // namespace dfcli
