// Checks of command-line values, worded as every other dfcli message, for
// CLI11 to run before a value is converted.
#ifndef DFCLI_VALIDATORS_H
#define DFCLI_VALIDATORS_H

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace dfcli {

// A whole number from low to high: "\"256\" is not a whole number 0 to 255".
CLI::Validator WholeNumber(long low, long high);
// One of choices: "\"maybe\" is not one of printed, not-printed".
CLI::Validator OneOf(std::vector<std::string> choices);

}  // namespace dfcli

#endif
