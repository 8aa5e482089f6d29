// The service-mode settings: service clock, NIP, the "$u" texts and the
// service form of the tax-rate command.
#include <cstdint>

#include "core/printer.h"
#include "protocol/amount.h"
#include "protocol/payload.h"

namespace zdf {
namespace {

constexpr std::size_t kNipWidth = 13;
constexpr std::size_t kNuWidth1 = 3;
constexpr std::size_t kNuWidth2 = 8;
constexpr std::size_t kNuWidth3 = 8;
constexpr std::uint32_t kMaxServiceRates = 7;
// The year field that tells the printer the year lies outside 1980..2079.
constexpr long kYearOutOfRange = 100;

}  // namespace

int FiscalPrinter::DSvSetCk(std::uint32_t year, std::uint32_t month, std::uint32_t day, std::uint32_t hour,
                            std::uint32_t minute, std::uint32_t second) {
  long y = static_cast<long>(year & 0xFFFFu);
  long yearField = (y < 1980 || y >= 2080) ? kYearOutOfRange : y % 100;
  // "100", five five-character numbers, five ';' and "$t": 35 characters.
  char buffer[3 + 5 * 6 + 2 + 1];
  Payload p(buffer, sizeof buffer);
  p.Decimal(yearField);
  const std::uint32_t fields[] = {month, day, hour, minute, second};
  for (std::uint32_t field : fields) p.Char(';').Decimal(static_cast<long>(field & 0xFFFFu));
  p.Text("$t");
  if (p.Overflowed()) return 0;
  return SendCommand(p.Text());
}

int FiscalPrinter::DSvSetNIP(std::uint32_t number1, const char* nipText) {
  char buffer[3 + 2 + kNipWidth + 1 + 1];
  Payload p(buffer, sizeof buffer);
  p.Number(number1).Text("$n").Text(nipText, kNipWidth).Char('\r');
  if (p.Overflowed()) return 0;
  return SendCommand(p.Text());
}

int FiscalPrinter::DSvSetNU(std::uint32_t number1, const char* nuText1, const char* nuText2, const char* nuText3) {
  char buffer[3 + 2 + kNuWidth1 + 1 + kNuWidth2 + 1 + kNuWidth3 + 1 + 1];
  Payload p(buffer, sizeof buffer);
  p.Number(number1).Text("$u");
  p.Text(nuText1, kNuWidth1).Char('\r');
  p.Text(nuText2, kNuWidth2).Char('\r');
  p.Text(nuText3, kNuWidth3).Char('\r');
  if (p.Overflowed()) return 0;
  return SendCommand(p.Text());
}

int FiscalPrinter::DSvSetPTU(std::uint32_t rateCount, const std::uint32_t* rates, const std::uint8_t* rateFlags) {
  std::uint32_t count = rateCount & 0xFFu;
  if (count > kMaxServiceRates) return 0;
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
  return SendCommand(p.Text());
}

}  // namespace zdf
