// Cashier and cash commands: login "#p" and logout "#q", cash paid in "#i"
// and taken out "#d", the cash status "#t", and the "#z" and "#w" commands.
// Nothing is refused: numbers are reduced to their low byte, amounts are
// taken as unsigned and over-long texts are cut.
#include "core/printer.h"
#include "protocol/field_widths.h"
#include "protocol/frame.h"
#include "protocol/payload.h"

namespace zdf {
namespace {

// The longest payload, of login or logout, is 47 characters.
constexpr std::size_t kCashPayload = 132;

int SendCashierCommand(Link& link, std::uint32_t number1, const char* code, const char* cashier,
                       const char* numberText) {
  char buffer[kCashPayload];
  Payload p(buffer, sizeof buffer);
  p.Number(number1).Text(code).Text(cashier, field::kCashier).Char('\r');
  p.Text(numberText, field::kCashierNumber).Char('\r');
  return SendCommand(link, p.Text());
}

int SendCashAmount(Link& link, std::uint32_t number1, const char* code, std::uint32_t amount) {
  char buffer[kCashPayload];
  Payload p(buffer, sizeof buffer);
  p.Number(number1).Text(code).Amount(amount, AmountSign::kUnsigned, field::kWholeAmount).Char('/');
  return SendCommand(link, p.Text());
}

}  // namespace

int FiscalPrinter::Login(std::uint32_t number1, const char* cashier, const char* numberText) {
  return SendCashierCommand(link_, number1, "#p", cashier, numberText);
}

int FiscalPrinter::Logout(std::uint32_t number1, const char* cashier, const char* numberText) {
  return SendCashierCommand(link_, number1, "#q", cashier, numberText);
}

int FiscalPrinter::IncCsh(std::uint32_t number1, std::uint32_t amount) {
  return SendCashAmount(link_, number1, "#i", amount);
}

int FiscalPrinter::DecCsh(std::uint32_t number1, std::uint32_t amount) {
  return SendCashAmount(link_, number1, "#d", amount);
}

int FiscalPrinter::CshSts(std::uint32_t number1) {
  char buffer[kCashPayload];
  Payload p(buffer, sizeof buffer);
  p.Number(number1).Text("#t");
  return SendCommand(link_, p.Text());
}

int FiscalPrinter::StoCsh(std::uint32_t amount) {
  char buffer[kCashPayload];
  Payload p(buffer, sizeof buffer);
  p.Text("#z").Amount(amount, AmountSign::kUnsigned, field::kWholeAmount).Char('/');
  return SendCommand(link_, p.Text());
}

int FiscalPrinter::Opak(std::uint32_t number1, const char* opakText) {
  char buffer[kCashPayload];
  Payload p(buffer, sizeof buffer);
  p.Number(number1).Text("#w").Text(opakText, field::kDepositText).Char('\r');
  return SendCommand(link_, p.Text());
}

}  // namespace zdf
