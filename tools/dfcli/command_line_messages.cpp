/*
 * Turns a CLI11 parse error into one line in dfcli's wording. CommandLineMessage picks a helper by
 * the exception's type, and the helper takes the useful part out of CLI11's English text and puts
 * the typed command path in front where it helps. The matching relies on phrases such as "A
 * subcommand", " is required" and ": ", so a change of wording in CLI11 changes the result. Where
 * a phrase is not found, the text is kept largely as CLI11 wrote it.
 */
#include "command_line_messages.h"

namespace dfcli {
namespace {

// Follows the first parsed subcommand at each level; app itself is returned when none was typed.
const CLI::App* DeepestCommand(const CLI::App& app) {
  const CLI::App* leaf = &app;
  while (!leaf->get_subcommands().empty()) leaf = leaf->get_subcommands().front();
  return leaf;
}

// What follows CLI11's "...: " in its message.
std::string AfterColon(const std::string& what) {
  std::size_t colon = what.find(": ");
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

// With a filter argument, even an empty one, get_subcommands lists the subcommands that are
// defined; without one it lists those that were parsed.
std::string Choices(const CLI::App& command) {
  std::string names;
  for (const CLI::App* sub : command.get_subcommands({})) names += (names.empty() ? "" : ", ") + sub->get_name();
  return names;
}

// "dfcli report" names a command in a hint; the bare tool is "dfcli".
std::string HelpOf(const CLI::App& app) {
  std::string typed = TypedCommand(app);
  return "dfcli " + (typed.empty() ? "" : typed + " ") + "--help";
}

// Handles two cases of RequiredError: no subcommand where one is needed, and a required argument
// left out. A mistyped command can also arrive here as the first case, so leftover words are
// looked at before saying that none was given.
std::string Missing(const CLI::App& app, const CLI::App& leaf, const std::string& what) {
  std::string typed = TypedCommand(app);
  std::string prefix = typed.empty() ? "" : typed + ": ";
  if (what.rfind("A subcommand", 0) == 0) {
    std::vector<std::string> extra = app.remaining(true);
    if (!extra.empty()) return prefix + "\"" + extra.front() + "\" is not a command: one of " + Choices(leaf);
    return prefix + "no command given: one of " + Choices(leaf);
  }
  const std::string suffix = " is required";
  // The size test also keeps the unsigned subtraction from wrapping. "AMOUNT is required" after
  // "cash in" becomes "cash in: AMOUNT: missing (dfcli cash in --help)".
  if (what.size() > suffix.size() && what.compare(what.size() - suffix.size(), suffix.size(), suffix) == 0) {
    return prefix + what.substr(0, what.size() - suffix.size()) + ": missing (" + HelpOf(app) + ")";
  }
  return prefix + what;
}

std::string Extra(const CLI::App& app, const std::string& what) {
  std::string extra = AfterColon(what);
  std::string typed = TypedCommand(app);
  std::string command = typed.empty() ? "dfcli" : typed;
  // A leading dash marks an unknown option; anything else is a surplus argument.
  if (extra.rfind("-", 0) == 0) return command + ": no option " + extra + " (" + HelpOf(app) + " lists them)";
  return command + ": \"" + extra + "\" was not expected (" + HelpOf(app) + ")";
}

// "Could not convert: --read-timeout = abc".
std::string Conversion(const std::string& what) {
  std::string rest = AfterColon(what);
  std::size_t equals = rest.find(" = ");
  if (equals == std::string::npos) return what;
  // The 3 skips " = ", so the example above gives: --read-timeout: "abc" is not a whole number.
  return rest.substr(0, equals) + ": \"" + rest.substr(equals + 3) + "\" is not a whole number";
}

}  // namespace

std::string TypedCommand(const CLI::App& app) {
  std::string name;
  for (const CLI::App* sub = &app; !sub->get_subcommands().empty();) {
    sub = sub->get_subcommands().front();
    name += (name.empty() ? "" : " ") + sub->get_name();
  }
  return name;
}

std::string CommandLineMessage(const CLI::App& app, const CLI::ParseError& e) {
  const CLI::App& leaf = *DeepestCommand(app);
  std::string what = e.what();
  if (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr) return Missing(app, leaf, what);
  if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
    // If the deepest command still has subcommands, the extra word stood where a command name
    // belongs.
    if (!leaf.get_subcommands({}).empty()) {
      std::string typed = TypedCommand(app);
      return (typed.empty() ? "" : typed + ": ") + "\"" + AfterColon(what) + "\" is not a command: one of " +
             Choices(leaf);
    }
    return Extra(app, what);
  }
  if (dynamic_cast<const CLI::ConversionError*>(&e) != nullptr) return Conversion(what);
  // "--date: 1 required TEXT missing" and the like.
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
    std::size_t colon = what.find(": ");
    return (colon == std::string::npos ? what : what.substr(0, colon)) + ": needs a value";
  }
  // ValidationError carries the validators' own words (validators.h).
  return what;
}

}  // namespace dfcli
