// The printer's clock: setting it ("$c"), setting it in service mode ("$t")
// and reading it ("#c").  Both setters send the same fields under their own
// code and year rule.
#include <cstdint>
#include <initializer_list>

#include "core/printer.h"
#include "protocol/frame.h"
#include "protocol/payload.h"
#include "protocol/printer_year.h"
#include "protocol/query_limits.h"
#include "protocol/reply.h"
#include "protocol/reply_numbers.h"

namespace zdf {
namespace {

// The year field that tells the printer, in service mode, that the year lies
// outside 1980..2079.
constexpr long kYearOutOfRange = 100;

// The year field and the five others, each the low 16 bits of its argument,
// as whole numbers separated by ';', then the command's code.
int SendClock(Link& link, long yearField, std::uint32_t month, std::uint32_t day, std::uint32_t hour,
              std::uint32_t minute, std::uint32_t second, const char* code) {
  // Six numbers of at most five characters ("-1900", "65535"), five ';', the
  // code and the terminating zero.
  char buffer[6 * 5 + 5 + 2 + 1];
  Payload p(buffer, sizeof buffer);
  p.Decimal(yearField);
  for (std::uint32_t field : {month, day, hour, minute, second}) {
    p.Char(';').Decimal(static_cast<long>(field & 0xFFFFu));
  }
  p.Text(code);
  if (p.Overflowed()) return 0;
  return SendCommand(link, p.Text());
}

long YearOf(std::uint32_t year) { return static_cast<long>(year & 0xFFFFu); }

}  // namespace

int FiscalPrinter::SetCk(std::uint32_t year, std::uint32_t month, std::uint32_t day, std::uint32_t hour,
                         std::uint32_t minute, std::uint32_t second) {
  long y = YearOf(year);
  return SendClock(link_, y >= 2000 ? y - 2000 : y - 1900, month, day, hour, minute, second, "$c");
}

int FiscalPrinter::DSvSetCk(std::uint32_t year, std::uint32_t month, std::uint32_t day, std::uint32_t hour,
                            std::uint32_t minute, std::uint32_t second) {
  long y = YearOf(year);
  long yearField = (y < 1980 || y >= 2080) ? kYearOutOfRange : y % 100;
  return SendClock(link_, yearField, month, day, hour, minute, second, "$t");
}

int FiscalPrinter::SendCk(std::uint16_t* year, std::uint16_t* month, std::uint16_t* day, std::uint16_t* hour,
                          std::uint16_t* minute, std::uint16_t* second) {
  int written = link_.WriteBlock(kClockQuery, FixedLength(kClockQuery));
  // The printer may still answer a query whose write reported a failure; its
  // reply is read so that it does not linger on the link.
  std::uint8_t reply[reply_limit::kClock + 2];
  std::int32_t count = ReadFrame(link_, reply, reply_limit::kClock);
  if (!written || count < 0) return 0;
  const char* text = ReplyFields(reply, count);
  std::uint16_t* fields[] = {year, month, day, hour, minute};
  std::uint16_t cursor = 0;
  for (std::uint16_t* field : fields) {
    std::uint16_t value = ParseReplyNumber(&cursor, text);
    if (value == 0xFFFF) return 0;
    *field = value;
  }
  *second = 0;
  *year = static_cast<std::uint16_t>(FullYear(*year));
  return 1;
}

}  // namespace zdf
