// The card payment slips "#g" and "#h": the same fields under two codes.
#include "core/printer.h"
#include "protocol/field_widths.h"
#include "protocol/frame.h"
#include "protocol/payload.h"

namespace zdf {
namespace {

// At most 122 characters.
constexpr std::size_t kCardPayload = 144;

// texts must hold field::kCardTextCount pointers in the order of field::kCardTexts, because each
// text is cut to the width at its own index.
int SendCardSlip(Link& link, char code, std::uint32_t number1, std::uint32_t number2,
                 const char* const* texts, std::uint32_t amount) {
  char buffer[kCardPayload];
  Payload p(buffer, sizeof buffer);
  p.Number(number1).Char(';').Number(number2).Char('#').Char(code);
  // The '\r' after every text keeps the fields apart, so an empty one still holds its place.
  for (std::size_t i = 0; i < field::kCardTextCount; ++i) p.Text(texts[i], field::kCardTexts[i]).Char('\r');
  p.Amount(amount, AmountSign::kUnsigned, kAmountText).Char('/');
  // The longest slip is 9 characters up to the code, 91 of text, 10 '\r', 11 of amount and '/',
  // 122 in all; wider fields could overflow, and then nothing is sent.
  if (p.Overflowed()) return 0;
  return SendCommand(link, p.Text());
}

}  // namespace

int FiscalPrinter::TrsCard(std::uint32_t number1, std::uint32_t number2, const char* const* texts,
                           std::uint32_t amount) {
  return SendCardSlip(link_, 'g', number1, number2, texts, amount);
}

int FiscalPrinter::StoCard(std::uint32_t number1, std::uint32_t number2, const char* const* texts,
                           std::uint32_t amount) {
  return SendCardSlip(link_, 'h', number1, number2, texts, amount);
}

}  // namespace zdf
