// display text | amount | clear, and feed.
#include <memory>

#include "amount.h"
#include "command_table.h"
#include "validators.h"
#include "field_check.h"

namespace dfcli {

// Each command pairs values that CLI11 fills in with a planner that reads them after parsing. The
// shared_ptrs keep those values alive once this function has returned, and each plan takes its own
// copy.
void AddDisplayCommands(CLI::App& app, CommandTable& table) {
  CLI::App* display = app.add_subcommand("display", "the customer display");
  display->require_subcommand(1);

  struct TextArgs {
    std::string text;
    unsigned type = 2;
  };
  auto textArgs = std::make_shared<TextArgs>();
  CLI::App* text = display->add_subcommand("text", "show TEXT on the display");
  text->add_option("TEXT", textArgs->text, "at most " + std::to_string(ZDF_WIDTH_DISPLAY_TEXT) + " characters")->required();
  // Optional, with 2 as the default. The check compares the typed text, before it is converted to
  // a number.
  text->add_option("--type", textArgs->type, "the display command's type, 2 or 5 (the ones that show text)")
      ->check(OneOf({"2", "5"}))
      ->capture_default_str();
  table.Add(text, "display text", [textArgs] {
    // The text is checked while planning, so one that does not fit is refused before the display
    // call.
    CheckField("TEXT", textArgs->text, ZDF_WIDTH_DISPLAY_TEXT, ZDF_TEXT_CONTROLS);
    TextArgs a = *textArgs;
    Plan plan;
    plan.perPrinter = [a](Session& s) {
      s.Check(zdf_display_text(s.Printer(), a.type, a.text.c_str()), "display text");
      s.Say("shown: " + a.text);
    };
    return plan;
  });

  auto amountText = std::make_shared<std::string>();
  CLI::App* amount = display->add_subcommand("amount", "show AMOUNT on the display");
  amount->add_option("AMOUNT", *amountText, "in złoty, such as 7.00")->required();
  table.Add(amount, "display amount", [amountText] {
    // "7.00" becomes 700. A malformed amount throws InputError here, before a plan exists.
    zdf_amount value = ParseAmount(*amountText, "AMOUNT");
    Plan plan;
    plan.perPrinter = [value](Session& s) {
      s.Check(zdf_display_amount(s.Printer(), value), "display amount");
      s.Data()["amount"] = FormatZloty(value);
      s.Say("shown: " + FormatZloty(value));
    };
    return plan;
  });

  CLI::App* clear = display->add_subcommand("clear", "clear the display");
  // There is nothing to read from the command line, so neither lambda captures anything.
  table.Add(clear, "display clear", [] {
    Plan plan;
    plan.perPrinter = [](Session& s) {
      s.Check(zdf_display_clear(s.Printer()), "display clear");
      s.Say("display cleared");
    };
    return plan;
  });

  auto lines = std::make_shared<unsigned>(1);
  // Added to app and not to display, so it is typed as "dfcli feed".
  CLI::App* feed = app.add_subcommand("feed", "feed paper");
  // LINES is not required: without it the 1 set above is used. 0 is accepted and passed on to the
  // printer call like any other count.
  feed->add_option("LINES", *lines, "lines to feed, 0 to 255")->check(WholeNumber(0, 255))->capture_default_str();
  table.Add(feed, "feed", [lines] {
    // Read here and not at registration, when it would still be the default.
    unsigned n = *lines;
    Plan plan;
    plan.perPrinter = [n](Session& s) {
      s.Check(zdf_feed(s.Printer(), n), "feed");
      s.Data()["lines"] = n;
      s.Say(std::to_string(n) + " lines fed");
    };
    return plan;
  });
}

}  // namespace dfcli
