// cash in | out | status, and cashier login | logout.
#include <memory>

#include "amount.h"
#include "command_table.h"
#include "input_error.h"
#include "field_check.h"

namespace dfcli {
namespace {

using CashCall = int (*)(zdf_printer*, unsigned, zdf_amount);

// Shared by "cash in" and "cash out", which differ only in the library call and the wording. CLI11
// writes the parsed values into args after this function has returned, so args lives in a
// shared_ptr that the planner captures.
void AddCashMove(CLI::App* cash, CommandTable& table, const char* name, const char* help, CashCall call,
                 const char* done) {
  struct Args {
    std::string amount;
    unsigned number = 0;
  };
  auto args = std::make_shared<Args>();
  CLI::App* sub = cash->add_subcommand(name, help);
  sub->add_option("AMOUNT", args->amount, "in złoty, such as 100.00")->required();
  AddNumberOption(sub, &args->number);
  std::string command = std::string("cash ") + name;
  table.Add(sub, command, [args, call, done, command] {
    // Parsed while planning, so a bad AMOUNT throws InputError before this command's printer call
    // can run. "100.00" becomes 10000.
    zdf_amount amount = ParseAmount(args->amount, "AMOUNT");
    unsigned number = args->number;
    Plan plan;
    // Set for the two cash moves only; the status and cashier plans below leave this field at its
    // default.
    plan.onePrinterOnly = true;
    plan.perPrinter = [amount, number, call, done, command](Session& s) {
      s.Check(call(s.Printer(), number, amount), command);
      s.Data()["amount"] = FormatZloty(amount);
      s.Say(FormatZloty(amount) + " " + done);
    };
    return plan;
  });
}

using CashierCall = int (*)(zdf_printer*, unsigned, const char*, const char*);

// Works as AddCashMove does, for a login or logout that sends a name and a code instead of an
// amount.
void AddCashierCommand(CLI::App* cashier, CommandTable& table, const char* name, const char* help, CashierCall call,
                       const char* done) {
  struct Args {
    std::string cashier, code;
    unsigned number = 0;
  };
  auto args = std::make_shared<Args>();
  CLI::App* sub = cashier->add_subcommand(name, help);
  sub->add_option("NAME", args->cashier, "the cashier, at most " + std::to_string(ZDF_WIDTH_CASHIER) + " characters")->required();
  sub->add_option("--code", args->code, "the cashier's code, at most " + std::to_string(ZDF_WIDTH_CASHIER_CODE) + " characters");
  AddNumberOption(sub, &args->number);
  std::string command = std::string("cashier ") + name;
  table.Add(sub, command, [args, call, done, command] {
    CheckField("NAME", args->cashier, ZDF_WIDTH_CASHIER);
    // required() only makes sure that NAME was typed, and an argument typed as "" still counts, so
    // emptiness is refused here. The code has no such check and is passed on as "" when --code is
    // left out.
    if (args->cashier.empty()) throw InputError("NAME: empty");
    CheckField("--code", args->code, ZDF_WIDTH_CASHIER_CODE);
    // The plan gets its own copy of the strings, so the c_str() pointers handed to the library
    // stay valid through the call.
    Args a = *args;
    Plan plan;
    plan.perPrinter = [a, call, done, command](Session& s) {
      s.Check(call(s.Printer(), a.number, a.cashier.c_str(), a.code.c_str()), command);
      s.Data()["cashier"] = a.cashier;
      s.Say(a.cashier + " " + done);
    };
    return plan;
  });
}

}  // namespace

// Registers both groups. Only the leaves go into the table, since "cash" and "cashier" alone are
// not commands.
void AddCashCommands(CLI::App& app, CommandTable& table) {
  CLI::App* cash = app.add_subcommand("cash", "cash in the till");
  // Makes CLI11 refuse a bare "cash", which CommandLineMessage answers with the list of choices.
  cash->require_subcommand(1);
  AddCashMove(cash, table, "in", "pay cash into the till", &zdf_cash_in, "paid in");
  AddCashMove(cash, table, "out", "take cash out of the till", &zdf_cash_out, "taken out");
  // On the heap because the option writes to it during parsing, long after this function has
  // ended.
  auto number = std::make_shared<unsigned>(0);
  CLI::App* status = cash->add_subcommand("status", "print the cash status");
  AddNumberOption(status, number.get());
  table.Add(status, "cash status", [number] {
    unsigned n = *number;
    Plan plan;
    plan.perPrinter = [n](Session& s) {
      s.Check(zdf_cash_status(s.Printer(), n), "cash status");
      s.Say("cash status printed");
    };
    return plan;
  });

  CLI::App* cashier = app.add_subcommand("cashier", "cashiers' shifts");
  cashier->require_subcommand(1);
  AddCashierCommand(cashier, table, "login", "log a cashier in", &zdf_cashier_login, "logged in");
  AddCashierCommand(cashier, table, "logout", "log a cashier out", &zdf_cashier_logout, "logged out");
}

}  // namespace dfcli
