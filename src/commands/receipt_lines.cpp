// The receipt header "$h" and the item lines "$l".
#include "core/printer.h"
#include "protocol/field_widths.h"
#include "protocol/frame.h"
#include "protocol/payload.h"

namespace zdf {
namespace {

// Three-digit numbers and three full header lines make 132 characters; the
// item line with a discount is at most 102.
constexpr std::size_t kHeaderPayload = 160;
constexpr std::size_t kLinePayload = 128;

// Name, quantity, rate, price and gross: the part both item lines share.
void AppendItem(Payload& p, const char* name, const char* quantity, std::uint32_t rate, std::uint32_t price,
                std::uint32_t gross) {
  p.Text(name, field::kItemName).Char('\r');
  p.Text(quantity, field::kItemQuantity).Char('\r');
  p.Char(static_cast<char>(rate & 0xFFu)).Char('/');
  p.Amount(price, AmountSign::kUnsigned, field::kItemPrice).Char('/');
  p.Amount(gross, AmountSign::kUnsigned, field::kItemGross).Char('/');
}

}  // namespace

int FiscalPrinter::TrsHdr(std::uint32_t number1, std::uint32_t lineCount, const char* line1, const char* line2,
                          const char* line3) {
  char buffer[kHeaderPayload];
  Payload p(buffer, sizeof buffer);
  const std::uint32_t count = lineCount & 0xFFu;
  p.Number(number1);
  if (count != 0) p.Char(';').Number(count);
  p.Text("$h");
  // A count above 3 is the printer's to judge; there are only three lines to send.
  const char* lines[3] = {line1, line2, line3};
  for (std::uint32_t i = 0; i < 3 && i < count; ++i) p.Text(lines[i], field::kHeaderLine).Char('\r');
  if (p.Overflowed()) return 0;
  return SendCommand(link_, p.Text());
}

int FiscalPrinter::TrsLnSmp(std::uint32_t number1, const char* name, const char* quantity, std::uint32_t rate,
                            std::uint32_t price, std::uint32_t gross) {
  char buffer[kLinePayload];
  Payload p(buffer, sizeof buffer);
  p.Number(number1).Text("$l");
  AppendItem(p, name, quantity, rate, price, gross);
  if (p.Overflowed()) return 0;
  return SendCommand(link_, p.Text());
}

int FiscalPrinter::TrsLnExt(std::uint32_t number1, std::uint32_t discountMode, const char* name, const char* quantity,
                            std::uint32_t rate, std::uint32_t price, std::uint32_t gross, std::uint32_t discount) {
  if ((discountMode & 0xFFu) == 0) return TrsLnSmp(number1, name, quantity, rate, price, gross);
  char buffer[kLinePayload];
  Payload p(buffer, sizeof buffer);
  // The printer wants "$l" right after the mode, with nothing between.
  p.Number(number1).Char(';').Number(discountMode).Text("$l");
  AppendItem(p, name, quantity, rate, price, gross);
  p.Amount(discount, AmountSign::kUnsigned, field::kItemDiscount).Char('/');
  if (p.Overflowed()) return 0;
  return SendCommand(link_, p.Text());
}

}  // namespace zdf
