// The report commands: the daily report ("#r"), the periodic report between
// two dates ("#o"), a cashier's shift report ("#k") and the three-step "#b"
// report.  None reads a reply; the printer's verdict is asked for afterwards.
#include <cstdio>

#include "core/printer.h"
#include "protocol/field_widths.h"
#include "protocol/frame.h"
#include "protocol/payload.h"

namespace zdf {
namespace {

// "#r", "#o" and "#k" are at most 47 characters whatever the arguments.
constexpr std::size_t kReportPayload = 48;
// "1#b", both texts, CR and '/', terminating zero.
constexpr std::size_t kLinePayload = 128;

std::uint32_t LowByte(std::uint32_t argument) { return argument & 0xFFu; }

// A year above 100 or a month or day of 0 cannot be a date the printer knows.
bool YearOutOfRange(std::uint32_t year) { return LowByte(year) > 100; }
bool IsZero(std::uint32_t argument) { return LowByte(argument) == 0; }

// A number field of which only the first two digits are sent: 123 goes as "12".
Payload& TwoDigits(Payload& payload, std::uint32_t argument) {
  char digits[4];
  std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(LowByte(argument)));
  return payload.Text(digits, 2);
}

}  // namespace

int FiscalPrinter::DayRepStd() { return SendCommand(link_, "0#r"); }

int FiscalPrinter::DayRepExt(std::uint32_t year, std::uint32_t month, std::uint32_t day) {
  if (YearOutOfRange(year) || IsZero(month) || IsZero(day)) return 0;
  char buffer[kReportPayload];
  Payload p(buffer, sizeof buffer);
  p.Text("1;");
  TwoDigits(p, year).Char(';');
  TwoDigits(p, month).Char(';');
  TwoDigits(p, day).Text("#r");
  return SendCommand(link_, p.Text());
}

int FiscalPrinter::FskRep(std::uint32_t year1, std::uint32_t month1, std::uint32_t day1, std::uint32_t year2,
                          std::uint32_t month2, std::uint32_t day2, std::uint32_t reportKind) {
  // The days are deliberately not tested: the printer takes a day of 0.
  if (YearOutOfRange(year1) || IsZero(month1) || YearOutOfRange(year2) || IsZero(month2)) return 0;
  char buffer[kReportPayload];
  Payload p(buffer, sizeof buffer);
  p.Number(year1).Char(';');
  TwoDigits(p, month1).Char(';');
  TwoDigits(p, day1).Char(';');
  TwoDigits(p, year2).Char(';');
  TwoDigits(p, month2).Char(';');
  TwoDigits(p, day2).Char(';');
  p.Char(LowByte(reportKind) == 1 ? '1' : '0').Text("#o");
  return SendCommand(link_, p.Text());
}

int FiscalPrinter::CshRep(std::uint32_t number1, const char* shift, const char* cashier) {
  char buffer[kReportPayload];
  Payload p(buffer, sizeof buffer);
  p.Number(number1).Text("#k").Text(shift, field::kShift).Char('\r').Text(cashier, field::kCashier).Char('\r');
  return SendCommand(link_, p.Text());
}

int FiscalPrinter::DBRepStart() { return SendCommand(link_, "0#b"); }

int FiscalPrinter::DBRepTest(const char* firstText, const char* secondText) {
  // Both texts go whole; when together they exceed what the line holds
  // (122 characters) the line is refused rather than sent cut.
  char buffer[kLinePayload];
  Payload p(buffer, sizeof buffer);
  p.Text("1#b").Text(firstText).Char('\r').Text(secondText).Char('/');
  if (p.Overflowed()) {
    link_.Errors().RecordError(error_value::kRefused, "DBRepTest(): payload too long");
    return 0;
  }
  return SendCommand(link_, p.Text());
}

int FiscalPrinter::DBRepEnd() { return SendCommand(link_, "2#b"); }

}  // namespace zdf
