/*
 * Finds the table entry for the deepest subcommand that was parsed, and defines the --number
 * option that several commands share.
 */
#include "command_table.h"
#include "validators.h"

namespace dfcli {

const CommandTable::Entry* CommandTable::Chosen(const CLI::App& app) const {
  const CLI::App* leaf = &app;
  while (!leaf->get_subcommands().empty()) leaf = leaf->get_subcommands().front();
  auto it = entries_.find(leaf);
  // A group such as "cash" has no entry, so it gives null.
  return it == entries_.end() ? nullptr : &it->second;
}

CLI::Option* AddNumberOption(CLI::App* sub, unsigned* number) {
  return sub->add_option("--number", *number, "the number field of the printer's command, 0 to 255")
      ->check(WholeNumber(0, 255))
      ->capture_default_str();
}

}  // namespace dfcli
