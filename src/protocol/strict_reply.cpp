/*
 * Takes a stored reply apart and gives up at the first byte that breaks the layout. Unframe
 * removes the frame and, where asked, verifies and removes the check sum; the Body it yields goes
 * to the reader for that kind of reply, which runs a Cursor over it. A failing step writes its
 * text into Problem and returns false, and the readers stop there, so the first failure is the one
 * reported. Bodies are views into the caller's reply bytes, so those bytes must outlive the
 * results that hold them.
 */
#include "protocol/strict_reply.h"

#include <cstdarg>
#include <cstdio>

#include "protocol/frame.h"
#include "protocol/printer_year.h"

namespace zdf {
namespace strict {
namespace {

// Carries its own quotes because Char prints it as it stands.
constexpr char kSeparatorText[] = "';'";

// Declared apart from its definition because GCC takes the attribute only on a declaration. It has
// the compiler check the arguments from the third on against the format.
bool Fail(Problem* problem, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Returns false in every case, so a check can report and fail in one return statement. A text
// longer than the 112 bytes of Problem is cut and still terminated.
bool Fail(Problem* problem, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(problem->text, sizeof problem->text, format, args);
  va_end(args);
  return false;
}

// Sizes in messages: the Windows form's C library knows no %zu.
unsigned U(std::size_t value) { return static_cast<unsigned>(value); }

// An amount of hundredths in messages, as whole and cents without sign.
long long Whole(std::int64_t hundredths) { return (hundredths < 0 ? -hundredths : hundredths) / 100; }
// The sign is lost here and in Whole: -5 gives 0 and 5. Messages therefore print the "-"
// themselves, or -0.05 would read as 0.05.
long long Cents(std::int64_t hundredths) { return (hundredths < 0 ? -hundredths : hundredths) % 100; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The cast matters where char is signed: without it the bytes from 0x80 up would compare as
// negative and count as control bytes.
bool IsPrintable(char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Walks a body element by element; every step names what it expected.
class Cursor {
 public:
  // The Body is copied but its text is not, and problem is written only when a step fails.
  Cursor(const Body& body, Problem* problem) : body_(body), problem_(problem) {}

  // Positions in messages count from the start of the reply, while at_ counts from the start of
  // the body.
  std::size_t Where() const { return body_.offset + at_; }
  bool AtEnd() const { return at_ == body_.length; }
  // The zero at the end stands for "nothing there" and spares the callers a length test; AtEnd is
  // what tells the end for certain.
  char Peek() const { return at_ < body_.length ? body_.text[at_] : '\0'; }

  // On a mismatch at_ stays at the differing byte, but the message names where the literal began.
  // A Cursor is not meant to go on after a failure, as nothing is wound back.
  bool Literal(const char* text) {
    const std::size_t start = Where();
    for (const char* p = text; *p != '\0'; ++p) {
      if (at_ >= body_.length || body_.text[at_] != *p)
        return Fail(problem_, "byte %u: expected \"%s\"", U(start), text);
      ++at_;
    }
    return true;
  }

  // shown is the form of c that a message can print, which for a carriage return is "CR".
  bool Char(char c, const char* shown, const char* after) {
    if (at_ >= body_.length || body_.text[at_] != c) {
      return Fail(problem_, "byte %u: expected %s after the %s", U(Where()), shown, after);
    }
    ++at_;
    return true;
  }

  // maxDigits digits at most, at least one, within [low, high].
  bool Number(const char* what, std::size_t maxDigits, long low, long high, long* value) {
    std::size_t start = at_;
    long v = 0;
    while (at_ < body_.length && IsDigit(body_.text[at_])) {
      // Tested before the digit is taken, so with maxDigits 3 the fourth digit fails. The limit
      // also keeps v from overflowing: the longest number read here has 9 digits, which a 32-bit
      // long holds.
      if (at_ - start == maxDigits) {
        return Fail(problem_, "byte %u: the %s has more than %u digits", U(body_.offset + start), what, U(maxDigits));
      }
      v = v * 10 + (body_.text[at_] - '0');
      ++at_;
    }
    if (at_ == start) return Fail(problem_, "byte %u: expected the %s as digits", U(Where()), what);
    if (v < low || v > high) {
      return Fail(problem_, "byte %u: the %s %ld is out of range %ld to %ld", U(body_.offset + start), what, v, low,
                  high);
    }
    *value = v;
    return true;
  }

  // An optional '-', at most 13 whole digits, an optional '.' with one or two
  // decimals: exact hundredths.
  bool Amount(const char* what, std::int64_t* hundredths) {
    std::size_t start = at_;
    bool negative = Peek() == '-';
    if (negative) ++at_;
    std::int64_t whole = 0;
    std::size_t digits = 0;
    while (at_ < body_.length && IsDigit(body_.text[at_])) {
      // Thirteen digits keep whole * 100 below 10^15, which leaves ample room in 64 bits for
      // adding up the totals.
      if (++digits > 13) return Fail(problem_, "byte %u: the %s has too many digits", U(body_.offset + start), what);
      whole = whole * 10 + (body_.text[at_] - '0');
      ++at_;
    }
    if (digits == 0) return Fail(problem_, "byte %u: expected the %s as a decimal amount", U(Where()), what);
    std::int64_t cents = 0;
    if (Peek() == '.') {
      ++at_;
      std::size_t decimals = 0;
      // A third decimal is left unread, so "1.234" yields 123 and the step that expects the next
      // separator fails on the 4.
      while (at_ < body_.length && IsDigit(body_.text[at_]) && decimals < 2) {
        cents = cents * 10 + (body_.text[at_] - '0');
        ++at_;
        ++decimals;
      }
      if (decimals == 0) return Fail(problem_, "byte %u: expected decimals in the %s", U(Where()), what);
      // "1.5" has read cents as 5, which means 50 hundredths.
      if (decimals == 1) cents *= 10;
    }
    // The sign is applied to the finished sum, so "-0.50" gives -50 although its whole part is 0.
    std::int64_t value = whole * 100 + cents;
    *hundredths = negative ? -value : value;
    return true;
  }

  // The bytes up to (not including) the first stop, or to the end.
  Body TextUntil(char stop) {
    std::size_t start = at_;
    while (at_ < body_.length && body_.text[at_] != stop) ++at_;
    // The stop itself is not consumed, and reaching the end without one is no failure here. The
    // caller's Char call for the stop settles that.
    return Body{body_.text + start, at_ - start, body_.offset + start};
  }

  // Everything from here to the end of the body.
  Body Rest() {
    std::size_t start = at_;
    at_ = body_.length;
    return Body{body_.text + start, at_ - start, body_.offset + start};
  }

  bool End(const char* after) {
    if (!AtEnd()) return Fail(problem_, "byte %u: unexpected bytes after the %s", U(Where()), after);
    return true;
  }

 private:
  Body body_;
  Problem* problem_;
  std::size_t at_ = 0;
};

// month indexes the table, so it must already be known to lie in 1 to 12; ReadClock's range check
// sees to that. The leap rule needs the full year because of the century exception.
int DaysInMonth(int year2, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int year = FullYear(year2);
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool AllPrintable(const Body& text, const char* what, Problem* problem) {
  for (std::size_t i = 0; i < text.length; ++i) {
    if (!IsPrintable(text.text[i])) {
      return Fail(problem, "byte %u: a control byte in the %s", U(text.offset + i), what);
    }
  }
  return true;
}

}  // namespace

bool StatusNibble(std::uint8_t byte, std::uint8_t* nibble, Problem* problem) {
  if ((byte & 0xF0u) != 0x60u) return Fail(problem, "0x%02X is not a status byte (0x60 to 0x6F)", byte);
  *nibble = static_cast<std::uint8_t>(byte & 0x0Fu);
  return true;
}

bool Unframe(const std::uint8_t* reply, std::size_t count, std::size_t limit, CheckSum sum, Body* body,
             Problem* problem) {
  // The count is tested first, so a reply of 0 or 1 bytes is refused without reading past it.
  if (count < 2 || reply[0] != static_cast<std::uint8_t>(kEsc) || reply[1] != 'P') {
    return Fail(problem, "the reply does not begin with ESC 'P'");
  }
  // Four bytes are the least that hold both marks without overlap. The message says limit + 1
  // because that is the most a read with this limit stores.
  if (count < 4 || reply[count - 2] != static_cast<std::uint8_t>(kEsc) || reply[count - 1] != '\\') {
    return Fail(problem, "the reply does not end with ESC '\\' within %u bytes", U(limit + 1));
  }
  const char* text = reinterpret_cast<const char*>(reply) + 2;
  std::size_t length = count - 4;
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] == kEsc) return Fail(problem, "byte %u: ESC inside the reply", U(i + 2));
  }
  if (sum == CheckSum::kStandard) {
    if (length < 2) return Fail(problem, "the reply has no check sum");
    int high = HexValue(text[length - 2]);
    int low = HexValue(text[length - 1]);
    // The first digit is text[length - 2], and the text starts at byte 2 of the reply, so its
    // position there is just length.
    if (high < 0 || low < 0) return Fail(problem, "byte %u: the check sum is not two hex digits", U(length));
    // Shortened before the sum is computed, because the two digits are not part of what they
    // cover.
    length -= 2;
    unsigned carried = static_cast<unsigned>(high * 16 + low);
    // The qualification is needed: inside strict the plain name CheckSum is the enum.
    unsigned computed = zdf::CheckSum(text, length);
    if (carried != computed) {
      return Fail(problem, "check sum %02X, but the reply's bytes give %02X", carried, computed);
    }
  }
  *body = Body{text, length, 2};
  return true;
}

// The || chain is the layout, read from left to right; *number is written only once the whole body
// has matched.
bool ReadErrorNumber(const Body& body, int* number, Problem* problem) {
  Cursor c(body, problem);
  long value = 0;
  if (!c.Literal("1#N") || !c.Number("error number", 3, 0, 255, &value) || !c.Char('/', "'/'", "error number") ||
      !c.End("error number")) {
    return false;
  }
  *number = static_cast<int>(value);
  return true;
}

bool ReadClock(const Body& body, Clock* clock, Problem* problem) {
  Cursor c(body, problem);
  if (!c.Literal("1#C")) return false;
  // Name, range and destination in reply order. Fields are stored as they are read, so a failure
  // further on leaves clock partly filled.
  struct Field {
    const char* name;
    long low;
    long high;
    int* out;
  } fields[] = {{"year", 0, 99, &clock->year},
                {"month", 1, 12, &clock->month},
                {"day", 1, 31, &clock->day},
                {"hour", 0, 23, &clock->hour},
                {"minute", 0, 59, &clock->minute}};
  for (const Field& f : fields) {
    long value = 0;
    if (!c.Number(f.name, 2, f.low, f.high, &value) || !c.Char(';', kSeparatorText, f.name)) return false;
    *f.out = static_cast<int>(value);
  }
  if (!c.End("minute")) return false;
  // Possible only now, since the day's limit depends on month and year: day 31 passed the range
  // check above, but with month 4 it fails here.
  if (clock->day > DaysInMonth(clock->year, clock->month)) {
    return Fail(problem, "the clock's date %02d-%02d-%02d is no day of the calendar", clock->year, clock->month,
                clock->day);
  }
  return true;
}

bool ReadIdentity(const Body& body, Identity* identity, Problem* problem) {
  Cursor c(body, problem);
  if (!c.Literal("1#V")) return false;
  Body model = c.TextUntil('/');
  if (!c.Char('/', "'/'", "model")) return false;
  // Takes everything left, so a '/' in the version is kept. Either part may be empty.
  Body version = c.Rest();
  if (!AllPrintable(model, "model", problem) || !AllPrintable(version, "version", problem)) return false;
  identity->model = model;
  identity->version = version;
  return true;
}

// Fills status while it reads, so after a false return its contents are not to be used.
bool ReadFiscalStatus(const Body& body, FiscalStatus* status, Problem* problem) {
  Cursor c(body, problem);
  if (!c.Literal("0#X")) return false;
  for (std::size_t i = 0; i < 9; ++i) {
    char what[24];
    std::snprintf(what, sizeof what, "status field %u", U(i + 1));
    long value = 0;
    // The separator stands before each field but the first, so no ';' is taken after the ninth.
    if (i > 0 && !c.Char(';', kSeparatorText, "status field")) return false;
    if (!c.Number(what, 3, 0, 255, &value)) return false;
    status->fields[i] = static_cast<std::uint8_t>(value);
  }
  // The count of '/' from here on, 2n + 4, is what tells n.
  std::size_t slashes = 0;
  // With two rates there are 2 for the rates, 1 for the counter, 2 for the totals, and 3 for sum,
  // cash and text: 8 in all. One '/' within the final text would make the count odd.
  for (std::size_t i = c.Where() - body.offset; i < body.length; ++i) slashes += body.text[i] == '/';
  // This range also guards the arrays: n is at most 7, which fits rates, and the n + 1 totals fit
  // the 8 places.
  if (slashes < 6 || slashes > 2 * kMaxRates + 4 || slashes % 2 != 0) {
    return Fail(problem, "%u amounts and texts after the status fields fit no rate count from 1 to 7", U(slashes));
  }
  const std::size_t n = slashes / 2 - 2;
  status->rateCount = n;
  for (std::size_t i = 0; i < n; ++i) {
    // The cursor still stands on the '/', so the rate begins one byte further.
    const std::size_t at = c.Where() + 1;
    if (!c.Char('/', "'/'", i == 0 ? "status fields" : "rate") || !c.Amount("rate", &status->rates[i])) return false;
    if (status->rates[i] < 0 || status->rates[i] > kInactiveRate) {
      return Fail(problem, "byte %u: the rate %s%lld.%02lld%% is out of range 0.00 to 100.00", U(at),
                  status->rates[i] < 0 ? "-" : "", Whole(status->rates[i]), Cents(status->rates[i]));
    }
  }
  long counter = 0;
  if (!c.Char('/', "'/'", "rates") || !c.Number("receipt counter", 9, 0, 999999999, &counter)) return false;
  status->counter = counter;
  // Runs to n inclusive: the printer's sum lands in totals[n], right after the last rate's total,
  // and not in a fixed last place.
  for (std::size_t i = 0; i <= n; ++i) {
    const char* what = i < n ? "total" : "sum of the totals";
    if (!c.Char('/', "'/'", i == 0 ? "receipt counter" : "total") || !c.Amount(what, &status->totals[i])) {
      return false;
    }
  }
  // Compared exactly, as hundredths are whole numbers and no rounding is involved.
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += status->totals[i];
  if (sum != status->totals[n]) {
    return Fail(problem, "the totals add up to %s%lld.%02lld, but their sum reads %s%lld.%02lld", sum < 0 ? "-" : "",
                Whole(sum), Cents(sum), status->totals[n] < 0 ? "-" : "", Whole(status->totals[n]),
                Cents(status->totals[n]));
  }
  if (!c.Char('/', "'/'", "sum of the totals") || !c.Amount("cash", &status->cash)) return false;
  if (!c.Char('/', "'/'", "cash")) return false;
  // CR is a control byte, so it has to stay out of text for AllPrintable to pass. It is checked
  // separately afterwards.
  Body text = c.TextUntil('\r');
  if (text.length < 10 || text.length > 11) {
    return Fail(problem, "byte %u: the final text has %u bytes, not 10 or 11", U(text.offset), U(text.length));
  }
  if (!AllPrintable(text, "final text", problem)) return false;
  if (!c.Char('\r', "CR", "final text") || !c.End("final text")) return false;
  status->finalText = text;
  return true;
}

bool ReadModeReply(const Body& body, ModeReply* reply, Problem* problem) {
  Cursor c(body, problem);
  long number = 0;
  if (!c.Number("mode", 3, 0, 255, &number) || !c.Literal("#Z")) return false;
  Body chars = c.Rest();
  // The length must be settled before chars.text[0] and [1] are read below.
  if (chars.length != 2) {
    return Fail(problem, "byte %u: %u status characters after \"#Z\", not 2", U(chars.offset), U(chars.length));
  }
  if (!AllPrintable(chars, "status characters", problem)) return false;
  reply->number = static_cast<int>(number);
  reply->status1 = chars.text[0];
  reply->status2 = chars.text[1];
  return true;
}

}  // namespace strict
}  // namespace zdf
