// The service-mode settings: NIP, the "$u" texts and the service form of the
// tax-rate command.
#include <cstdint>

#include "core/printer.h"
#include "protocol/amount.h"
#include "protocol/field_widths.h"
#include "protocol/frame.h"
#include "protocol/payload.h"

namespace zdf {
namespace {

// Also sizes the buffer in DSvSetPTU, which reserves a single digit for the count, so a limit
// above 9 needs more room there.
constexpr std::uint32_t kMaxServiceRates = 7;

}  // namespace

int FiscalPrinter::DSvSetNIP(std::uint32_t number1, const char* nipText) {
  // Room for three digits, "$n", the text cut to its width, the CR and the terminating zero.
  char buffer[3 + 2 + field::kNip + 1 + 1];
  Payload p(buffer, sizeof buffer);
  p.Number(number1).Text("$n").Text(nipText, field::kNip).Char('\r');
  if (p.Overflowed()) return 0;
  return SendCommand(link_, p.Text());
}

// Each text is cut to its own width and keeps its CR.
int FiscalPrinter::DSvSetNU(std::uint32_t number1, const char* nuText1, const char* nuText2, const char* nuText3) {
  char buffer[3 + 2 + field::kNuText1 + 1 + field::kNuText2 + 1 + field::kNuText3 + 1 + 1];
  Payload p(buffer, sizeof buffer);
  p.Number(number1).Text("$u");
  p.Text(nuText1, field::kNuText1).Char('\r');
  p.Text(nuText2, field::kNuText2).Char('\r');
  p.Text(nuText3, field::kNuText3).Char('\r');
  if (p.Overflowed()) return 0;
  return SendCommand(link_, p.Text());
}

// All flags go before "$p" and all rates after it: flags 0 and 1 with rates 2300 and 1250 give
// "2;0;1$p23.00/12.50/".
int FiscalPrinter::DSvSetPTU(std::uint32_t rateCount, const std::uint32_t* rates, const std::uint8_t* rateFlags) {
  std::uint32_t count = rateCount & 0xFFu;
  if (count > kMaxServiceRates) return 0;
  // With a low byte of 0, as in 0 or 256, both arrays must still hold four entries.
  if (count == 0) count = 4;
  // One digit, seven ";255", "$p" and seven "42949672.95/": 115 characters.
  char buffer[1 + kMaxServiceRates * 4 + 2 + kMaxServiceRates * kFixed2Text + 1];
  Payload p(buffer, sizeof buffer);
  p.Decimal(static_cast<long>(count));
  for (std::uint32_t i = 0; i < count; ++i) p.Char(';').Decimal(static_cast<long>(rateFlags[i]));
  p.Text("$p");
  for (std::uint32_t i = 0; i < count; ++i) {
    char rate[kFixed2Text];
    p.Text(FormatFixed2(rates[i], rate)).Char('/');
  }
  if (p.Overflowed()) return 0;
  return SendCommand(link_, p.Text());
}

}  // namespace zdf
