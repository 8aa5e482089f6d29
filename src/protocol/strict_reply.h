// The strict reading of the printer's replies, for the handle face (the legacy
// face keeps its own lenient reading in reply.cpp and the query parsers).
// Every reader is a pure function over the bytes ReadFrame stored: it accepts
// exactly the layout the protocol gives a reply, or says which element was
// wrong and where.  Nothing here reads past the count it is given.
#ifndef ZORBIKDF_PROTOCOL_STRICT_REPLY_H
#define ZORBIKDF_PROTOCOL_STRICT_REPLY_H

#include <cstddef>
#include <cstdint>

namespace zdf {
namespace strict {

// Why a reply was not accepted: an English text naming the element and the
// byte (counted from 0 at the reply's ESC) where it went wrong.
struct Problem {
  char text[112];
};

// The bytes between ESC 'P' and the check sum (or ESC '\' when the reply
// carries none); offset is where they start in the reply.
struct Body {
  const char* text;
  std::size_t length;
  std::size_t offset;
};

enum class CheckSum { kNone, kStandard };

// The answer to ENQ is a status byte only when its high nibble is 6; the low
// nibble is the status.
bool StatusNibble(std::uint8_t byte, std::uint8_t* nibble, Problem* problem);

// A whole reply of count bytes, read with limit: ESC 'P', a body without
// ESC, with kStandard the two hex digits of 0xFF XOR the body, ESC '\'.
bool Unframe(const std::uint8_t* reply, std::size_t count, std::size_t limit, CheckSum sum, Body* body,
             Problem* problem);

// "1#N", the error number (0 to 255), "/".  Check sum: kStandard.
bool ReadErrorNumber(const Body& body, int* number, Problem* problem);

// "1#C", then year (two digits of it), month, day, hour and minute, one or two
// digits each, each followed by ';'; the date a day of the calendar.  Check
// sum: kStandard.
struct Clock {
  int year;
  int month;
  int day;
  int hour;
  int minute;
};
bool ReadClock(const Body& body, Clock* clock, Problem* problem);

// "1#V", the model (no '/'), "/", the version; printable bytes only.  Check
// sum: kNone.
struct Identity {
  Body model;
  Body version;
};
bool ReadIdentity(const Body& body, Identity* identity, Problem* problem);

// "0#X", nine numbers (0 to 255) separated by ';', then '/' before each of:
// n rates, the receipt counter, n totals, their sum, the cash, and the final
// text of 10 or 11 printable bytes followed by CR.  n is 1 to 7.  Amounts are
// digits with an optional '-' and an optional '.' with one or two decimals,
// read as exact hundredths.  A rate is 0.00 to 100.00 (100.00 marks a letter
// that is not in use), and the sum is the sum of the totals.  The nine
// numbers are passed as read: the reply fixes only their range, and the
// library gives meaning to the first alone (not 0 while a receipt is open);
// the counter, the totals and the cash can be any the printer keeps.  Check
// sum: kNone.
constexpr std::size_t kMaxRates = 7;
constexpr std::int64_t kInactiveRate = 10000;
struct FiscalStatus {
  std::uint8_t fields[9];
  std::size_t rateCount;
  std::int64_t rates[kMaxRates];
  long counter;
  std::int64_t totals[kMaxRates + 1];  // per rate, then their sum
  std::int64_t cash;
  Body finalText;
};
bool ReadFiscalStatus(const Body& body, FiscalStatus* status, Problem* problem);

// The error-handling mode's reply: the number (0 to 255), "#Z", two printable
// status characters.  Check sum: kStandard.
struct ModeReply {
  int number;
  char status1;
  char status2;
};
bool ReadModeReply(const Body& body, ModeReply* reply, Problem* problem);

}  // namespace strict
}  // namespace zdf

#endif
