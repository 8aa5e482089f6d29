// clock get | set now|TIME.
#include <memory>

#include "command_table.h"
#include "date_text.h"

namespace dfcli {

// Both commands keep the printer call inside perPrinter; the planner itself only checks input.
void AddClockCommands(CLI::App& app, CommandTable& table) {
  CLI::App* clock = app.add_subcommand("clock", "the printer's clock");
  clock->require_subcommand(1);

  CLI::App* get = clock->add_subcommand("get", "read the printer's clock (it carries no seconds)");
  table.Add(get, "clock get", [] {
    Plan plan;
    plan.perPrinter = [](Session& s) {
      zdf_datetime now{};
      s.Check(zdf_get_clock(s.Printer(), &now), "clock");
      // FormatDateTime always writes seconds, so the first 16 characters, "2026-12-22 10:20", are
      // kept and the ":00" is dropped.
      std::string text = FormatDateTime(now).substr(0, 16);
      s.Data()["clock"] = text;
      s.Say(text);
    };
    return plan;
  });

  auto when = std::make_shared<std::string>();
  CLI::App* set = clock->add_subcommand("set", "set the printer's clock to TIME, or to this computer's time");
  set->add_option("TIME", *when, "now, or YYYY-MM-DDTHH:MM[:SS]")->required();
  table.Add(set, "clock set", [when] {
    bool now = *when == "now";
    // A written TIME is parsed while planning, so a bad one throws before the clock call. For
    // "now" the zeroed value is only a filler that the lambda below does not read.
    zdf_datetime fixed = now ? zdf_datetime{} : ParseDateTime(*when, "TIME");
    Plan plan;
    plan.perPrinter = [now, fixed](Session& s) {
      // "now" is read as late as possible, once per printer.
      zdf_datetime t = now ? LocalNow() : fixed;
      s.Check(zdf_set_clock(s.Printer(), &t), "set the clock");
      s.Data()["clock"] = FormatDateTime(t);
      s.Say("clock set to " + FormatDateTime(t));
    };
    return plan;
  });
}

}  // namespace dfcli
