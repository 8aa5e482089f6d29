// The extended transaction end "$x".  Its frame outgrows the one SendCommand
// builds, so the command composes it, with the check sum in the short
// lower-case form this command has always used.
#include "core/printer.h"
#include "protocol/field_widths.h"
#include "protocol/frame.h"
#include "protocol/payload.h"

namespace zdf {
namespace {

// Eleven three-digit numbers, every text at its limit, the longest amounts
// and two check-sum digits come to 445 bytes.
constexpr std::size_t kExtendedFrame = 512;

}  // namespace

int FiscalPrinter::TrsXEnd(std::uint32_t lineCount, std::uint32_t number2, std::uint32_t number3, std::uint32_t number4,
                           const std::uint32_t* flags, const char* code, const char* const* lines, const char* text1,
                           const char* text2, const char* text3, std::uint32_t amount1, std::uint32_t amount2,
                           const std::uint32_t* extraAmounts) {
  char frame[kExtendedFrame];
  Payload p(frame, sizeof frame);
  BeginFrame(p);
  p.Number(lineCount).Char(';').Number(number2).Char(';').Number(number3).Char(';').Number(number4);
  for (int n = 0; n < 7; ++n) p.Char(';').Number(flags[n]);
  p.Text("$x").Text(code, field::kClosingCode).Char('\r');
  // Always five line fields: the caller's first ones, then empty ones.
  const std::uint32_t count = lineCount & 0xFFu;
  for (std::uint32_t i = 0; i < 5; ++i) {
    if (i < count) p.Text(lines[i], field::kExtendedLine);
    p.Char('\r');
  }
  p.Text(text1, field::kExtendedText).Char('\r');
  p.Text(text2, field::kExtendedText).Char('\r');
  p.Text(text3, field::kExtendedText).Char('\r');
  p.Amount(amount1, AmountSign::kSigned, kAmountText).Char('/');
  p.Amount(amount2, AmountSign::kUnsigned, kAmountText).Char('/');
  // An amount the caller did not flag goes as "0.00", which the printer tells
  // apart from a flagged 0 ("0").
  for (int n = 0; n < 7; ++n) {
    if ((flags[n] & 0xFFu) != 0) {
      p.Amount(extraAmounts[n], AmountSign::kUnsigned, kAmountText);
    } else {
      p.Text("0.00");
    }
    p.Char('/');
  }
  EndFrameWithShortSum(p);
  return WriteFrame(link_, p);
}

}  // namespace zdf
