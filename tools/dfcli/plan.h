// What a subcommand does, decided once its input is checked.
#ifndef DFCLI_PLAN_H
#define DFCLI_PLAN_H

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "session.h"

namespace dfcli {

struct Plan {
  // Run once per printer; empty for a command that needs none.
  std::function<void(Session&)> perPrinter;
  // Run once the printers are given and before any is opened: opens what the
  // command needs beside them (the journal), throwing InputError or
  // JournalError.  May be empty.
  std::function<void()> prepare;
  // A command that must not go to several printers at once (money moves).
  bool onePrinterOnly = false;
  // The result of a command that needs no printer.
  nlohmann::json data = nlohmann::json::object();
  std::vector<std::string> lines;
};

// Checks the subcommand's input (throwing InputError, before anything is
// opened) and says what to do.
using Planner = std::function<Plan()>;

}  // namespace dfcli

#endif
