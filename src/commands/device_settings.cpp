// The printer's settings and its customer display: header, tax rates, clock,
// paper feed, display texts and amounts, the "#x" pair and the error-handling
// mode.  None of them reads a reply.
#include <cstdint>
#include <cstring>

#include "core/printer.h"
#include "protocol/amount.h"
#include "protocol/frame.h"
#include "protocol/payload.h"

namespace zdf {
namespace {

constexpr std::size_t kHeaderTextWidth = 250;
constexpr std::size_t kDisplayAmountWidth = 10;
// The display frame area, terminating zero included.  ESC 'P', the type digit,
// "$d" and the closing ESC '\' leave this much for the text.
constexpr std::size_t kDisplayFrame = 256;
constexpr std::size_t kDisplayFrameFixed = 7;
constexpr std::size_t kDisplayTextMax = kDisplayFrame - 1 - kDisplayFrameFixed;

// "SetHdr(): Próba fiskalizacji. . ." in Windows-1250.
constexpr char kFiscaliseRefused[] = "SetHdr(): Pr\xF3" "ba fiskalizacji. . .";

// Five clock fields and the year field, all written as whole numbers.
int SendClock(FiscalPrinter& printer, long yearField, const std::uint32_t (&fields)[5], const char* code) {
  // Up to six five-character numbers, five ';' and the command code.
  char buffer[6 * 6 + 2 + 1];
  Payload p(buffer, sizeof buffer);
  p.Decimal(yearField);
  for (std::uint32_t field : fields) p.Char(';').Decimal(static_cast<long>(field & 0xFFFFu));
  p.Text(code);
  if (p.Overflowed()) return 0;
  return printer.SendCommand(p.Text());
}

}  // namespace

int FiscalPrinter::SetHdr(std::uint32_t mode, const char* header) {
  // Mode 1 would fiscalise the printer, which cannot be undone.
  if ((mode & 0xFFu) == 1) {
    RecordError(0x10, kFiscaliseRefused);
    return 0;
  }
  // Three digits, "$f", the cut text and the 0xFF byte: 256 characters at most.
  char buffer[3 + 2 + kHeaderTextWidth + 1 + 1];
  Payload p(buffer, sizeof buffer);
  p.Number(mode).Text("$f").Text(header, kHeaderTextWidth).Char('\xFF');
  if (p.Overflowed()) return 0;
  return SendCommand(p.Text());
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
    RecordError(0x10, "SetPTU(): payload too long");
    return 0;
  }
  return SendCommand(p.Text());
}

int FiscalPrinter::SetCk(std::uint32_t year, std::uint32_t month, std::uint32_t day, std::uint32_t hour,
                         std::uint32_t minute, std::uint32_t second) {
  long y = static_cast<long>(year & 0xFFFFu);
  long yearField = y >= 2000 ? y - 2000 : y - 1900;
  return SendClock(*this, yearField, {month, day, hour, minute, second}, "$c");
}

int FiscalPrinter::Feed(std::uint32_t feedLines) {
  char buffer[8];
  Payload p(buffer, sizeof buffer);
  p.Number(feedLines).Text("#l");
  return SendCommand(p.Text());
}

int FiscalPrinter::DSP(std::uint32_t displayType, const char* displayText) {
  std::uint32_t type = displayType & 0xFFu;
  bool withText = type == 2 || type == 5;
  // Only the text is unbounded; a longer one is refused, since a cut display
  // text would show something the application did not ask for.
  if (withText && ::strnlen(displayText, kDisplayTextMax + 1) > kDisplayTextMax) {
    RecordError(0x10, "DSP(): text too long");
    return 0;
  }
  char frame[kDisplayFrame];
  Payload p(frame, sizeof frame);
  p.Char(kEsc).Char('P').Number(type).Text("$d");
  if (withText) p.Text(displayText, kDisplayTextMax);
  p.Char(kEsc).Char('\\');
  if (p.Overflowed()) return 0;
  return WriteBlock(frame, static_cast<std::uint32_t>(p.Length()));
}

int FiscalPrinter::ClearDSP() { return DSP(2, "\x0C"); }

int FiscalPrinter::DSPDep(std::uint32_t amount) {
  char buffer[3 + kDisplayAmountWidth + 1 + 1];
  Payload p(buffer, sizeof buffer);
  p.Text("6$d").Amount(amount, AmountSign::kUnsigned, kDisplayAmountWidth).Char('/');
  return SendCommand(p.Text());
}

int FiscalPrinter::SendMDOn() { return SendCommand("0#x"); }

int FiscalPrinter::SendMDOff() { return SendCommand("1#x"); }

int FiscalPrinter::SErMStd(std::uint32_t errorMode) {
  char buffer[8];
  Payload p(buffer, sizeof buffer);
  p.Number(errorMode).Text("#e");
  return SendCommand(p.Text());
}

}  // namespace zdf
