// report daily | periodic | shift | lines.
#include <memory>
#include <sstream>

#include "command_table.h"
#include "date_text.h"
#include "input_error.h"
#include "progress.h"
#include "field_check.h"
#include "input_file.h"

namespace dfcli {
namespace {

// One report line split at its first TAB; second is empty when there was none.
struct ReportLine {
  std::string first, second;
};

// One report line per line of text: the first text, a TAB, the second.
std::vector<ReportLine> ReadReportLines(const std::string& source) {
  std::istringstream in(ReadInput(source));
  std::vector<ReportLine> lines;
  std::string text;
  // Blank lines are counted and kept too, so the number in a message matches the line in the
  // input.
  for (std::size_t number = 1; std::getline(in, text); ++number) {
    // A line ending in CR LF still holds its CR after getline; left in, it would become part of
    // the last text and its length.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::size_t tab = text.find('\t');
    // Only the first TAB splits: "Cash", TAB, "12.00" gives "Cash" and "12.00", and a later TAB
    // stays in the second text. Without a TAB, substr(0, npos) takes the whole line.
    ReportLine line{text.substr(0, tab), tab == std::string::npos ? "" : text.substr(tab + 1)};
    std::string where = source + ": line " + std::to_string(number);
    // Each text is checked against the full width by itself, and the returned lengths are added,
    // because two texts that fit singly can still be too long together.
    std::size_t together = CheckField(where, line.first, ZDF_WIDTH_REPORT_LINE) +
                           CheckField(where + ", after the TAB", line.second, ZDF_WIDTH_REPORT_LINE);
    if (together > ZDF_WIDTH_REPORT_LINE) {
      throw InputError(where + ": the two texts together have " + std::to_string(together) +
                       " characters, at most " + std::to_string(ZDF_WIDTH_REPORT_LINE));
    }
    lines.push_back(line);
  }
  if (lines.empty()) throw InputError(source + ": no report line in it");
  return lines;
}

void AddDaily(CLI::App* report, CommandTable& table) {
  // The option writes into this string when the command line is parsed, after AddDaily has
  // returned, so the string is shared with the callback that keeps it alive.
  auto date = std::make_shared<std::string>();
  CLI::App* daily = report->add_subcommand("daily", "the daily report, of today or of --date");
  daily->add_option("--date", *date, "the date of the report, YYYY-MM-DD");
  table.Add(daily, "report daily", [date] {
    Plan plan;
    // An empty string means no date was given, which selects the library's separate call for
    // today's report; only the dated form puts a date in the JSON.
    if (date->empty()) {
      plan.perPrinter = [](Session& s) {
        s.Check(zdf_report_daily(s.Printer()), "daily report");
        s.Say("daily report printed");
      };
    } else {
      // Parsed while the plan is built, outside perPrinter, so the day is settled before a printer
      // is opened and each printer gets the same one.
      zdf_date day = ParseDate(*date, "--date");
      plan.perPrinter = [day](Session& s) {
        s.Check(zdf_report_daily_for(s.Printer(), &day), "daily report of " + FormatDate(day));
        s.Data()["date"] = FormatDate(day);
        s.Say("daily report of " + FormatDate(day) + " printed");
      };
    }
    return plan;
  });
}

void AddPeriodic(CLI::App* report, CommandTable& table) {
  struct Args {
    std::string from, to;
    bool full = false;
  };
  auto args = std::make_shared<Args>();
  CLI::App* periodic = report->add_subcommand("periodic", "the periodic report from FROM to TO");
  periodic->add_option("FROM", args->from, "the first day, YYYY-MM-DD")->required();
  periodic->add_option("TO", args->to, "the last day, YYYY-MM-DD")->required();
  periodic->add_flag("--full", args->full, "the full kind instead of the summary");
  table.Add(periodic, "report periodic", [args] {
    zdf_date from = ParseDate(args->from, "FROM"), to = ParseDate(args->to, "TO");
    // The dates are compared as text, which works because year, month and day come in that order
    // at fixed width: "2024-02-01" sorts after "2024-01-31". Equal dates pass, giving a period of
    // one day.
    if (FormatDate(from) > FormatDate(to)) throw InputError("FROM: " + args->from + " is after TO " + args->to);
    bool full = args->full;
    Plan plan;
    // Captured by value: the plan runs after this callback has returned, possibly on several
    // threads at once.
    plan.perPrinter = [from, to, full](Session& s) {
      s.Check(zdf_report_periodic(s.Printer(), &from, &to, full ? 1 : 0), "periodic report");
      s.Data()["from"] = FormatDate(from);
      s.Data()["to"] = FormatDate(to);
      s.Data()["full"] = full;
      s.Say(std::string(full ? "full" : "summary") + " periodic report " + FormatDate(from) + " to " + FormatDate(to) +
            " printed");
    };
    return plan;
  });
}

void AddShift(CLI::App* report, CommandTable& table) {
  struct Args {
    std::string shift, cashier;
    unsigned number = 0;
  };
  auto args = std::make_shared<Args>();
  CLI::App* shift = report->add_subcommand("shift", "a cashier's shift report");
  shift->add_option("SHIFT", args->shift, "the shift, at most " + std::to_string(ZDF_WIDTH_SHIFT) + " characters")->required();
  shift->add_option("CASHIER", args->cashier, "the cashier, at most " + std::to_string(ZDF_WIDTH_CASHIER) + " characters")->required();
  AddNumberOption(shift, &args->number);
  table.Add(shift, "report shift", [args] {
    CheckField("SHIFT", args->shift, ZDF_WIDTH_SHIFT);
    CheckField("CASHIER", args->cashier, ZDF_WIDTH_CASHIER);
    // A copy for the plan, so that the c_str() pointers passed below belong to strings the lambda
    // itself owns.
    Args a = *args;
    Plan plan;
    plan.perPrinter = [a](Session& s) {
      s.Check(zdf_report_shift(s.Printer(), a.number, a.shift.c_str(), a.cashier.c_str()), "shift report");
      s.Say("shift report of " + a.shift + ", " + a.cashier + " printed");
    };
    return plan;
  });
}

void AddLines(CLI::App* report, CommandTable& table) {
  auto source = std::make_shared<std::string>("-");
  CLI::App* lines = report->add_subcommand(
      "lines", "the line-by-line report: one line of FILE (or standard input) per report line, TAB between its texts");
  lines->add_option("FILE", *source, "the lines, - for standard input")->capture_default_str();
  table.Add(lines, "report lines", [source] {
    // Read once, while the plan is built: standard input could not be read again for a second
    // printer, and a bad line is found before any report is begun. The printers' threads share the
    // vector and only read it.
    auto all = std::make_shared<std::vector<ReportLine>>(ReadReportLines(*source));
    Plan plan;
    plan.perPrinter = [all](Session& s) {
      // Two steps more than there are lines, for begin and end: 3 lines make 5 steps, with begin
      // at 1, the lines at 2 to 4 and end at 5.
      Progress bar(stderr, s.ProgressAllowed(), all->size() + 2);
      s.Check(zdf_report_lines_begin(s.Printer()), "line-by-line report: begin");
      bar.Step(1, "begin");
      for (std::size_t i = 0; i < all->size(); ++i) {
        const ReportLine& line = (*all)[i];
        int rc = zdf_report_line(s.Printer(), line.first.c_str(), line.second.c_str());
        // Check throws on a failure, so the bar is finished first; the lines after the failed one
        // are not sent, nor is the end of the report.
        if (rc != ZDF_OK) bar.Finish();
        s.Check(rc, "line-by-line report: line " + std::to_string(i + 1));
        bar.Step(i + 2, "line " + std::to_string(i + 1));
      }
      // The result is held until the bar is finished, and only then checked, since Check may
      // throw.
      int rc = zdf_report_lines_end(s.Printer());
      bar.Step(all->size() + 2, "end");
      bar.Finish();
      s.Check(rc, "line-by-line report: end");
      s.Data()["lines"] = all->size();
      s.Say("line-by-line report of " + std::to_string(all->size()) + " lines printed");
    };
    return plan;
  });
}

}  // namespace

void AddReportCommands(CLI::App& app, CommandTable& table) {
  CLI::App* report = app.add_subcommand("report", "the printer's reports");
  // Exactly one kind of report must be named; "report" alone is a usage error.
  report->require_subcommand(1);
  AddDaily(report, table);
  AddPeriodic(report, table);
  AddShift(report, table);
  AddLines(report, table);
}

}  // namespace dfcli
