// Cashier login and logout, cash in and out, the cash status printout and the
// "#z" and "#w" commands.
#include "handle/arguments.h"
#include "protocol/field_widths.h"

using namespace zdf::handle;
namespace field = zdf::field;

namespace {

// Unsigned, so a negative amount is refused: the direction of the cash is chosen by the command,
// not by a sign.
constexpr AmountField kCashAmount{zdf::AmountSign::kUnsigned, field::kWholeAmount};

using CashierCommand = int (zdf::FiscalPrinter::*)(std::uint32_t, const char*, const char*);
using CashCommand = int (zdf::FiscalPrinter::*)(std::uint32_t, std::uint32_t);

// The shared path of login and logout, which differ only in the member function passed as command
// and in what, the name given to AfterCommand.
int Cashier(zdf_printer* printer, CashierCommand command, unsigned number, const char* cashier, const char* code,
            const char* what) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  std::uint32_t n = 0;
  // One byte more than the field's width, for the terminating zero.
  char cashierText[field::kCashier + 1];
  char codeText[field::kCashierNumber + 1];
  // The checks run left to right and stop at the first refusal, so the message names the first bad
  // argument and the command is not run.
  if (!NumberArgument(printer, number, "number", &n) ||
      !TextArgument(printer, cashier, "cashier", field::kCashier, cashierText) ||
      !TextArgument(printer, code, "code", field::kCashierNumber, codeText)) {
    return ZDF_E_ARGUMENT;
  }
  // The parentheses around the member pointer expression are needed because a call binds tighter
  // than the .* operator. AfterCommand turns the core's result into the code this call returns.
  return AfterCommand(printer, (printer->core.*command)(n, cashierText, codeText), what);
}

// The same path for cash in and cash out; the 64-bit amount is narrowed to 32 bits only through
// AmountArgument, so 4294967296 is refused instead of going out as 0.
int Cash(zdf_printer* printer, CashCommand command, unsigned number, zdf_amount amount, const char* what) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  std::uint32_t n = 0;
  std::uint32_t a = 0;
  if (!NumberArgument(printer, number, "number", &n) || !AmountArgument(printer, amount, "amount", kCashAmount, &a)) {
    return ZDF_E_ARGUMENT;
  }
  return AfterCommand(printer, (printer->core.*command)(n, a), what);
}

}  // namespace

extern "C" {

int zdf_cashier_login(zdf_printer* printer, unsigned number, const char* cashier, const char* code) {
  return Cashier(printer, &zdf::FiscalPrinter::Login, number, cashier, code, "\"#p\" (cashier login)");
}

int zdf_cashier_logout(zdf_printer* printer, unsigned number, const char* cashier, const char* code) {
  return Cashier(printer, &zdf::FiscalPrinter::Logout, number, cashier, code, "\"#q\" (cashier logout)");
}

int zdf_cash_in(zdf_printer* printer, unsigned number, zdf_amount amount) {
  return Cash(printer, &zdf::FiscalPrinter::IncCsh, number, amount, "\"#i\" (cash in)");
}

int zdf_cash_out(zdf_printer* printer, unsigned number, zdf_amount amount) {
  return Cash(printer, &zdf::FiscalPrinter::DecCsh, number, amount, "\"#d\" (cash out)");
}

// Takes a number but no amount, so it does not go through Cash.
int zdf_cash_status(zdf_printer* printer, unsigned number) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  std::uint32_t n = 0;
  if (!NumberArgument(printer, number, "number", &n)) return ZDF_E_ARGUMENT;
  return AfterCommand(printer, printer->core.CshSts(n), "\"#t\" (cash status)");
}

// The core's StoCsh takes only an amount, hence no number argument; the amount obeys the same
// limits as cash in and out.
int zdf_cash_store(zdf_printer* printer, zdf_amount amount) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  std::uint32_t a = 0;
  if (!AmountArgument(printer, amount, "amount", kCashAmount, &a)) return ZDF_E_ARGUMENT;
  return AfterCommand(printer, printer->core.StoCsh(a), "\"#z\"");
}

int zdf_packaging(zdf_printer* printer, unsigned number, const char* text) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  std::uint32_t n = 0;
  char t[field::kDepositText + 1];
  // The text is converted into the local buffer t, which has to live only until Opak returns.
  if (!NumberArgument(printer, number, "number", &n) || !TextArgument(printer, text, "text", field::kDepositText, t)) {
    return ZDF_E_ARGUMENT;
  }
  return AfterCommand(printer, printer->core.Opak(n, t), "\"#w\"");
}

}  // extern "C"
