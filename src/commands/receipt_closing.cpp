// The receipt closings "$e": the cancel and the three positive closings.
#include "core/printer.h"
#include "protocol/field_widths.h"
#include "protocol/frame.h"
#include "protocol/payload.h"

namespace zdf {
namespace {

// The longest closing, with five three-digit numbers, a full code and block
// and the three longest amounts, is 205 characters.
constexpr std::size_t kClosingPayload = 224;

// A line count above 3 means no lines at all.
std::uint32_t AdjustedCount(std::uint32_t lineCount) {
  std::uint32_t count = lineCount & 0xFFu;
  return count > 3 ? 0 : count;
}

// The lines asked for, each followed by "\r", cut as a whole at the block's
// limit as it is assembled: no single line is cut on its own, and a line
// beyond the limit is not read.
void AppendLinesBlock(Payload& p, std::uint32_t count, const char* line1, const char* line2, const char* line3) {
  const char* lines[3] = {line1, line2, line3};
  std::size_t room = field::kClosingLinesBlock;
  for (std::uint32_t i = 0; i < count && room > 0; ++i) {
    std::size_t before = p.Length();
    p.Text(lines[i], room);
    room -= p.Length() - before;
    if (room == 0) break;
    p.Char('\r');
    --room;
  }
}

// "1;" and the numbers, "$e", the code and the lines block.
void AppendClosingHead(Payload& p, const std::uint32_t* numbers, std::size_t numberCount, const char* code,
                       std::uint32_t count, const char* line1, const char* line2, const char* line3) {
  p.Text("1;");
  for (std::size_t i = 0; i < numberCount; ++i) {
    if (i != 0) p.Char(';');
    p.Number(numbers[i]);
  }
  p.Text("$e").Text(code, field::kClosingCode).Char('\r');
  AppendLinesBlock(p, count, line1, line2, line3);
}

void AppendPaymentAndTotal(Payload& p, std::uint32_t payment, std::uint32_t total) {
  p.Amount(payment, AmountSign::kUnsigned, field::kClosingPayment).Char('/');
  p.Amount(total, AmountSign::kSigned, field::kClosingTotal).Char('/');
}

}  // namespace

int FiscalPrinter::TrsExitCancel() { return SendCommand(link_, "0$e"); }

int FiscalPrinter::TrsExitOkStd(std::uint32_t number1, const char* code, std::uint32_t payment, std::uint32_t total) {
  char buffer[kClosingPayload];
  Payload p(buffer, sizeof buffer);
  AppendClosingHead(p, &number1, 1, code, 0, nullptr, nullptr, nullptr);
  AppendPaymentAndTotal(p, payment, total);
  if (p.Overflowed()) return 0;
  return SendCommand(link_, p.Text());
}

int FiscalPrinter::TrsExitOkExt(std::uint32_t number1, std::uint32_t lineCount, std::uint32_t number3, const char* code,
                                const char* line1, const char* line2, const char* line3, std::uint32_t payment,
                                std::uint32_t total) {
  const std::uint32_t count = AdjustedCount(lineCount);
  const std::uint32_t numbers[3] = {number1, count, number3};
  char buffer[kClosingPayload];
  Payload p(buffer, sizeof buffer);
  AppendClosingHead(p, numbers, 3, code, count, line1, line2, line3);
  AppendPaymentAndTotal(p, payment, total);
  if (p.Overflowed()) return 0;
  return SendCommand(link_, p.Text());
}

int FiscalPrinter::TrsExitOkFull(std::uint32_t number1, std::uint32_t lineCount, std::uint32_t number3,
                                 std::uint32_t discountMode, std::uint32_t number5, const char* code, const char* line1,
                                 const char* line2, const char* line3, std::uint32_t payment, std::uint32_t total,
                                 std::uint32_t discount) {
  const std::uint32_t count = AdjustedCount(lineCount);
  const std::uint32_t numbers[5] = {number1, count, number3, discountMode, number5};
  char buffer[kClosingPayload];
  Payload p(buffer, sizeof buffer);
  AppendClosingHead(p, numbers, 5, code, count, line1, line2, line3);
  AppendPaymentAndTotal(p, payment, total);
  if ((discountMode & 0xFFu) != 0) p.Amount(discount, AmountSign::kUnsigned, field::kClosingDiscount).Char('/');
  if (p.Overflowed()) return 0;
  return SendCommand(link_, p.Text());
}

}  // namespace zdf
