// Cashier and cash commands: login "#p" and logout "#q", cash paid in "#i"
// and taken out "#d", the cash status "#t", and the "#z" and "#w" commands.
// Nothing is refused: numbers are reduced to their low byte, amounts are
// taken as unsigned and over-long texts are cut.
#include "core/printer.h"
#include "protocol/payload.h"

namespace zdf {
namespace {

// The longest payload, of login or logout, is 47 characters.
constexpr std::size_t kCashPayload = 132;
constexpr std::size_t kWholeAmount = kAmountText - 1;

int SendCashierCommand(FiscalPrinter& printer, std::uint32_t number1, const char* code, const char* cashier,
                       const char* numberText) {
  char buffer[kCashPayload];
  Payload p(buffer, sizeof buffer);
  p.Number(number1).Text(code).Text(cashier, 32).Char('\r').Text(numberText, 8).Char('\r');
  return printer.SendCommand(p.Text());
}

int SendCashAmount(FiscalPrinter& printer, std::uint32_t number1, const char* code, std::uint32_t amount) {
  char buffer[kCashPayload];
  Payload p(buffer, sizeof buffer);
  p.Number(number1).Text(code).Amount(amount, AmountSign::kUnsigned, kWholeAmount).Char('/');
  return printer.SendCommand(p.Text());
}

}  // namespace

int FiscalPrinter::Login(std::uint32_t number1, const char* cashier, const char* numberText) {
  return SendCashierCommand(*this, number1, "#p", cashier, numberText);
}

int FiscalPrinter::Logout(std::uint32_t number1, const char* cashier, const char* numberText) {
  return SendCashierCommand(*this, number1, "#q", cashier, numberText);
}

int FiscalPrinter::IncCsh(std::uint32_t number1, std::uint32_t amount) {
  return SendCashAmount(*this, number1, "#i", amount);
}

int FiscalPrinter::DecCsh(std::uint32_t number1, std::uint32_t amount) {
  return SendCashAmount(*this, number1, "#d", amount);
}

int FiscalPrinter::CshSts(std::uint32_t number1) {
  char buffer[kCashPayload];
  Payload p(buffer, sizeof buffer);
  p.Number(number1).Text("#t");
  return SendCommand(p.Text());
}

int FiscalPrinter::StoCsh(std::uint32_t amount) {
  char buffer[kCashPayload];
  Payload p(buffer, sizeof buffer);
  p.Text("#z").Amount(amount, AmountSign::kUnsigned, kWholeAmount).Char('/');
  return SendCommand(p.Text());
}

int FiscalPrinter::Opak(std::uint32_t number1, const char* opakText) {
  char buffer[kCashPayload];
  Payload p(buffer, sizeof buffer);
  p.Number(number1).Text("#w").Text(opakText, 20).Char('\r');
  return SendCommand(p.Text());
}

}  // namespace zdf
