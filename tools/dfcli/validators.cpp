/*
 * Builds CLI11 validators whose check returns an empty string to accept a value and a message to
 * refuse it. The lambdas capture copies of their limits or choices, because they run after the
 * function that made them has returned.
 */
#include "validators.h"

namespace dfcli {

CLI::Validator WholeNumber(long low, long high) {
  std::string range = std::to_string(low) + " to " + std::to_string(high);
  return CLI::Validator(
      [low, high, range](std::string& text) -> std::string {
        // Digits only, so a sign or a space is refused. Eighteen digits fit a 64-bit long, and the
        // -1 is not compared because digits is tested first.
        bool digits = !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos;
        long value = digits ? std::stol(text) : -1;
        if (digits && value >= low && value <= high) return "";
        return "\"" + text + "\" is not a whole number " + range;
      },
      range, "WholeNumber");
}

CLI::Validator OneOf(std::vector<std::string> choices) {
  std::string listed;
  for (const std::string& choice : choices) listed += (listed.empty() ? "" : ", ") + choice;
  return CLI::Validator(
      [choices, listed](std::string& text) -> std::string {
        for (const std::string& choice : choices) {
          if (text == choice) return "";
        }
        return "\"" + text + "\" is not one of " + listed;
      },
      listed, "OneOf");
}

}  // namespace dfcli
