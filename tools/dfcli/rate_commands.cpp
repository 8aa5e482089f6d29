// rates (shows them) and rates set RATE...
#include <memory>

#include "amount.h"
#include "command_table.h"
#include "input_error.h"

namespace dfcli {

void AddRateCommands(CLI::App& app, CommandTable& table) {
  CLI::App* rates = app.add_subcommand("rates", "the tax rates: shows them, or sets them with 'rates set'");
  table.Add(rates, "rates", [] {
    Plan plan;
    plan.perPrinter = [](Session& s) {
      // Zeroed, so that rate_count and the rates start from known values before the query fills
      // them.
      zdf_fiscal_status f{};
      s.Check(zdf_fiscal_status_query(s.Printer(), &f), "fiscal status");
      nlohmann::json list = nlohmann::json::array();
      // Bounded by both the reported count and the array's size, so a larger count cannot lead to
      // a read past f.rates.
      for (unsigned i = 0; i < f.rate_count && i < ZDF_MAX_TAX_RATES; ++i) {
        // Rates are positional: index 0 is A, index 2 is C.
        std::string letter(1, static_cast<char>('A' + i));
        list.push_back({{"rate", letter}, {"percent", FormatPercent(f.rates[i])}});
        s.Say(letter + " " + FormatPercent(f.rates[i]));
      }
      s.Data()["rates"] = list;
    };
    return plan;
  });

  // Shared because the parser fills the vector after this function has returned, and the planner
  // reads it later still; a local would be gone by then.
  auto values = std::make_shared<std::vector<std::string>>();
  CLI::App* set = rates->add_subcommand("set", "set the rates of A, B, ... in this order (1 to " + std::to_string(ZDF_MAX_TAX_RATES) + " of them)");
  set->add_option("PERCENT", *values, "a rate in percent, such as 23 or 8.5 (100 marks the letter unused)")
      ->required();
  table.Add(set, "rates set", [values] {
    // Checked before any value is parsed, so the letters built below stay within the permitted
    // range.
    if (values->size() > ZDF_MAX_TAX_RATES) {
      throw InputError("PERCENT: " + std::to_string(values->size()) + " rates, at most " +
                       std::to_string(ZDF_MAX_TAX_RATES) + " (A to G)");
    }
    std::vector<unsigned> hundredths;
    for (std::size_t i = 0; i < values->size(); ++i) {
      // The label names the letter in messages: a bad second value is reported against "rate B".
      hundredths.push_back(ParsePercent((*values)[i], std::string("rate ") + static_cast<char>('A' + i)));
    }
    Plan plan;
    // Copied into the closure, since the planner's local ends before this runs. It may run for
    // several printers, as onePrinterOnly stays false.
    plan.perPrinter = [hundredths](Session& s) {
      s.Check(zdf_set_tax_rates(s.Printer(), hundredths.data(), hundredths.size()), "set the tax rates");
      // Reports the values that were sent; they are not read back from the printer.
      nlohmann::json list = nlohmann::json::array();
      std::string line = "rates set:";
      for (std::size_t i = 0; i < hundredths.size(); ++i) {
        std::string letter(1, static_cast<char>('A' + i));
        list.push_back({{"rate", letter}, {"percent", FormatPercent(hundredths[i])}});
        line += " " + letter + " " + FormatPercent(hundredths[i]);
      }
      s.Data()["rates"] = list;
      s.Say(line);
    };
    return plan;
  });
}

}  // namespace dfcli
