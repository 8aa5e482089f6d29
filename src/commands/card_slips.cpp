// The card payment slips "#g" and "#h": the same fields under two codes.
#include "core/printer.h"
#include "protocol/payload.h"

namespace zdf {
namespace {

// Widths of the ten texts, in payload order: till, cashier, receipt number,
// contracting party, terminal, card name, card number, month, year and
// authorisation code.
constexpr std::size_t kTextWidths[10] = {2, 5, 12, 15, 8, 16, 20, 2, 2, 9};
// At most 122 characters.
constexpr std::size_t kCardPayload = 144;

int SendCardSlip(FiscalPrinter& printer, char code, std::uint32_t number1, std::uint32_t number2,
                 const char* const* texts, std::uint32_t amount) {
  char buffer[kCardPayload];
  Payload p(buffer, sizeof buffer);
  p.Number(number1).Char(';').Number(number2).Char('#').Char(code);
  for (std::size_t i = 0; i < 10; ++i) p.Text(texts[i], kTextWidths[i]).Char('\r');
  p.Amount(amount, AmountSign::kUnsigned, kAmountText).Char('/');
  if (p.Overflowed()) return 0;
  return printer.SendCommand(p.Text());
}

}  // namespace

int FiscalPrinter::TrsCard(std::uint32_t number1, std::uint32_t number2, const char* const* texts,
                           std::uint32_t amount) {
  return SendCardSlip(*this, 'g', number1, number2, texts, amount);
}

int FiscalPrinter::StoCard(std::uint32_t number1, std::uint32_t number2, const char* const* texts,
                           std::uint32_t amount) {
  return SendCardSlip(*this, 'h', number1, number2, texts, amount);
}

}  // namespace zdf
