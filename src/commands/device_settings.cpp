// The printer's settings and its customer display: header, tax rates, paper
// feed, display texts and amounts, and the "#x" pair.  None of them reads a
// reply.
#include <cstdint>
#include <cstring>

#include "core/printer.h"
#include "protocol/amount.h"
#include "protocol/field_widths.h"
#include "protocol/frame.h"
#include "protocol/payload.h"

namespace zdf {
namespace {

// The display frame area, terminating zero included.  ESC 'P', the type digit,
// "$d" and the closing ESC '\' leave this much for the text.
constexpr std::size_t kDisplayFrame = 256;
constexpr std::size_t kDisplayFrameFixed = 7;
constexpr std::size_t kDisplayTextMax = kDisplayFrame - 1 - kDisplayFrameFixed;
static_assert(kDisplayTextMax == field::kDisplayText, "the display text fills the display frame");

// "SetHdr(): Próba fiskalizacji. . ." in Windows-1250.
constexpr char kFiscaliseRefused[] = "SetHdr(): Pr\xF3" "ba fiskalizacji. . .";

}  // namespace

int FiscalPrinter::SetHdr(std::uint32_t mode, const char* header) {
  // Mode 1 would fiscalise the printer, which cannot be undone.
  if ((mode & 0xFFu) == 1) {
    link_.Errors().RecordError(error_value::kRefused, kFiscaliseRefused);
    return 0;
  }
  // Three digits, "$f", the cut text and the 0xFF byte: 256 characters at most.
  char buffer[3 + 2 + field::kHeaderText + 1 + 1];
  Payload p(buffer, sizeof buffer);
  p.Number(mode).Text("$f").Text(header, field::kHeaderText).Char('\xFF');
  if (p.Overflowed()) return 0;
  return SendCommand(link_, p.Text());
}

int FiscalPrinter::SetPTU(std::uint32_t rateCount, const std::uint32_t* rates) {
  std::uint32_t count = rateCount & 0xFFu;
  if (count == 0) count = 4;
  // 255 rates of up to twelve characters each cannot be framed; whatever does
  // not fit the frame is refused rather than sent as a shorter rate table.
  char buffer[kMaxPayload + 1];
  Payload p(buffer, sizeof buffer);
  p.Number(count).Text("$p");
  for (std::uint32_t i = 0; i < count && !p.Overflowed(); ++i) {
    p.Amount(rates[i], AmountSign::kUnsigned, kAmountText).Char('/');
  }
  if (p.Overflowed()) {
    link_.Errors().RecordError(error_value::kRefused, "SetPTU(): payload too long");
    return 0;
  }
  return SendCommand(link_, p.Text());
}

int FiscalPrinter::Feed(std::uint32_t feedLines) {
  char buffer[8];
  Payload p(buffer, sizeof buffer);
  p.Number(feedLines).Text("#l");
  return SendCommand(link_, p.Text());
}

int FiscalPrinter::DSP(std::uint32_t displayType, const char* displayText) {
  std::uint32_t type = displayType & 0xFFu;
  bool withText = type == 2 || type == 5;
  // Only the text is unbounded; a longer one is refused, since a cut display
  // text would show something the application did not ask for.
  if (withText && ::strnlen(displayText, kDisplayTextMax + 1) > kDisplayTextMax) {
    link_.Errors().RecordError(error_value::kRefused, "DSP(): text too long");
    return 0;
  }
  char frame[kDisplayFrame];
  Payload p(frame, sizeof frame);
  BeginFrame(p).Number(type).Text("$d");
  if (withText) p.Text(displayText, kDisplayTextMax);
  EndFrameWithoutSum(p);
  return WriteFrame(link_, p);
}

int FiscalPrinter::ClearDSP() { return DSP(2, "\x0C"); }

int FiscalPrinter::DSPDep(std::uint32_t amount) {
  char buffer[3 + field::kDisplayAmount + 1 + 1];
  Payload p(buffer, sizeof buffer);
  p.Text("6$d").Amount(amount, AmountSign::kUnsigned, field::kDisplayAmount).Char('/');
  return SendCommand(link_, p.Text());
}

int FiscalPrinter::SendMDOn() { return SendCommand(link_, "0#x"); }

int FiscalPrinter::SendMDOff() { return SendCommand(link_, "1#x"); }

}  // namespace zdf
