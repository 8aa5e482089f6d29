// The handle face's queries and verdicts on any reply, judged by the reply
// layouts written down a second time in support/strict_grammar: a reply that
// breaks its layout is never taken as an answer (the call fails with a
// message), and one that keeps it is read exactly.
#include <cstdint>
#include <cstring>
#include <string>

#include "protocol/codepage.h"
#include "protocol/query_limits.h"
#include "support/args.h"
#include "support/check.h"
#include "support/frame_check.h"
#include "support/guarded.h"
#include "support/memory_line.h"
#include "support/strict_grammar.h"
#include "zdf.h"

using namespace zdf_fuzz;
namespace g = zdf_fuzz::grammar;

namespace {

// Each query's reply is read with the library's own limit.
constexpr std::size_t Limit(std::int32_t limit) { return static_cast<std::size_t>(limit); }

// The printer stays open from one input to the next, so anything an input can change in it has to
// be set again at the start of each: the entry point clears its unread input and sets its code
// page every time.
zdf_printer* Handle() {
  static zdf_printer* printer = [] {
    Line().Reset();
    Line().AnswerWrite(2, "\x1BP0#X1;0;0;0;0;0;0;0;1/23.00/0/0/0/0/ABC12345678\r\x1B\\");
    zdf_printer* opened = nullptr;
    int result = zdf_open_serial("memory line", 50, 50, &opened);
    FUZZ_CHECK(result == ZDF_OK, "the memory line did not open: %s", zdf_error_message(nullptr));
    return opened;
  }();
  return printer;
}

// Two upper-case digits and the closing zero fill the three characters exactly. The mask keeps a
// larger value from needing more digits, and a small one is padded: 10 gives 0A.
std::string Hex2(unsigned value) {
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", value & 0xFFu);
  return digits;
}

// The sum is taken over the body alone, without the ESC P in front, and stands between the body
// and the closing ESC and backslash.
std::string Framed(const std::string& body, bool withSum) {
  return "\x1BP" + body + (withSum ? Hex2(XorSum(body)) : "") + "\x1B\\";
}

// A printable text of the code page for a well-formed reply.
std::string PrintableText(Args& args, std::size_t low, std::size_t high, char avoid) {
  std::size_t n = args.Input().ConsumeIntegralInRange<std::size_t>(low, high);
  std::string text;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char c = args.Byte();
    // An unwanted byte is replaced, not dropped, so the text keeps the length that was drawn. That
    // matters where a layout fixes the length. Passing 0 for avoid bars nothing more, unless a
    // zero byte counts as printable.
    if (!g::Printable(c) || c == static_cast<unsigned char>(avoid)) c = 'x';
    text += static_cast<char>(c);
  }
  return text;
}

std::string Number(Args& args, long low, long high) {
  return std::to_string(args.Input().ConsumeIntegralInRange<long>(low, high));
}

// A minus may stand before a zero too, giving -0. The fraction has no digit, one digit, or two
// from 10 to 99, so 5, 5.3 and 5.42 can come out, but 5.04 cannot.
std::string AmountText(Args& args) {
  std::string text = args.Flag() ? "-" : "";
  text += std::to_string(args.Input().ConsumeIntegralInRange<long long>(0, 9999999999999LL));
  switch (args.Pick(3)) {
    case 0: return text;
    case 1: return text + "." + Number(args, 0, 9);
    default: return text + "." + std::to_string(args.Input().ConsumeIntegralInRange<int>(10, 99));
  }
}

// The printer's bytes in UTF-8, U+FFFD for a byte without a character.
std::string Utf8(const std::string& bytes, zdf::CodePage page) {
  std::string out;
  // The loop variable is unsigned so that bytes from 0x80 up reach the decoder as 128 to 255 and
  // not as negative values.
  for (unsigned char b : bytes) {
    char32_t c = zdf::DecodeByte(b, page);
    if (c == zdf::kNoCodePoint) c = 0xFFFD;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // Two bytes carry five and six bits: U+0105 becomes C4 85.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Three bytes carry four, six and six bits: U+20AC becomes E2 82 AC, and the replacement
      // character U+FFFD becomes EF BF BD, the sequence the identity check looks for.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// kQueries is the number of queries and has to stay last, because the entry point picks a value
// below it. Moving an entry changes which query a saved input asks.
enum Query { kEnq, kVerdict, kErrorNumber, kClock, kIdentity, kStatus, kModeQuery, kModeRead, kQueries };

// The body of a reply that keeps the layout of query, and whether that layout
// carries a check sum.  The verdict bytes have no frame: withSum is unused.
std::string WellFormedBody(Query query, Args& args, bool* withSum) {
  *withSum = query == kErrorNumber || query == kClock || query == kModeQuery || query == kModeRead;
  switch (query) {
    case kEnq:
    case kVerdict:
      // The upper four bits are fixed at 6 and the lower four are free, so the byte lies between
      // 0x60 and 0x6F.
      return std::string(1, static_cast<char>(0x60 | (args.Byte() & 0x0F)));
    case kErrorNumber:
      return "1#N" + Number(args, 0, 255) + "/";
    case kClock: {
      std::string body = "1#C";
      // Year, month, day, hour and minute, each drawn apart from the others. A day such as 30
      // February can therefore come out, which Judge turns down although the layout fits.
      const long ranges[5][2] = {{0, 99}, {1, 12}, {1, 31}, {0, 23}, {0, 59}};
      for (const auto& r : ranges) body += Number(args, r[0], r[1]) + ";";
      return body;
    }
    case kIdentity:
      // The first text may not hold a slash, since the first slash ends it. The second runs to the
      // end of the body and may hold some.
      return "1#V" + PrintableText(args, 0, 40, '/') + "/" + PrintableText(args, 0, 40, 0);
    case kStatus: {
      std::string body = "0#X" + Number(args, 0, 255);
      // The first of the nine numbers follows the X directly, so only the other eight have a
      // semicolon in front.
      for (int i = 1; i < 9; ++i) body += ";" + Number(args, 0, 255);
      std::size_t n = args.Input().ConsumeIntegralInRange<std::size_t>(1, 7);
      for (std::size_t i = 0; i < n; ++i) body += "/" + AmountText(args);
      body += "/" + Number(args, 0, 999999999);
      // One total per rate and one more for their sum, hence n + 1 rounds. The amounts are drawn
      // freely and need not add up, so Judge may still refuse a body built here.
      for (std::size_t i = 0; i <= n; ++i) body += "/" + AmountText(args);
      return body + "/" + AmountText(args) + "/" + PrintableText(args, 10, 11, '\r') + "\r";
    }
    default:
      return Number(args, 0, 255) + "#Z" + PrintableText(args, 2, 2, 0);
  }
}

// One byte of body replaced, inserted or dropped, as a line or a faulty
// printer would: the framing and the check sum still fit, so only the
// layout can tell.
void Mutate(Args& args, std::string* body) {
  // Picking a place in an empty body is avoided. An inserted byte goes in front of an existing
  // one, so nothing is added after the last byte.
  std::size_t at = body->empty() ? 0 : args.Pick(body->size());
  char byte = static_cast<char>(args.Byte());
  switch (args.Pick(3)) {
    case 0:
      // The new byte can equal the old one, which leaves the body well-formed. That is why Judge,
      // and not the form that was drawn, decides what to expect.
      if (!body->empty()) (*body)[at] = byte;
      break;
    case 1:
      body->insert(at, 1, byte);
      break;
    default:
      if (!body->empty()) body->erase(at, 1);
      break;
  }
}

// A reply: raw input, a well-formed one, or a well-formed one with one fault.
std::string Reply(Query query, Args& args, int form) {
  // Raw replies have at most 299 bytes. They carry whatever framing the input happens to hold.
  if (form == 0) return args.Input().ConsumeBytesAsString(args.Pick(300));
  bool withSum = false;
  std::string body = WellFormedBody(query, args, &withSum);
  // These answers are a single byte without a frame, so they skip the mutation as well, and forms
  // 1 and 2 are the same for them.
  if (query == kEnq || query == kVerdict) return body;
  // The mutation comes before the framing, so that the check sum is worked out over the changed
  // body and still matches it.
  if (form == 2) Mutate(args, &body);
  return Framed(body, withSum);
}

// What Judge read from a reply. The number is the error number, the mode or, for a status, the
// count of rates. A status has at most 7 rates, 1 counter, 8 totals and 1 cash amount, 17 entries
// in all, so 20 are enough. Judge fills it as it goes, so after a refusal it may be half filled.
struct Verdict {
  bool accepted = false;
  long number = 0;
  long fields[9] = {};
  std::int64_t amounts[20] = {};
  std::string text1, text2;
};

// A date the calendar has: two-digit years from 50 are 19xx, the others 20xx.
bool IsCalendarDay(long year2, long month, long day) {
  // 49 is 2049 and 50 is 1950.
  const long year = year2 < 50 ? 2000 + year2 : 1900 + year2;
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  const long days[12] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month indexes the table, so it must already be known to be 1 to 12. Judge has checked each
  // field's range before it calls here, which also rules out day 0.
  return day <= days[month - 1];
}

// Laid out as the status carries them: the rates, the receipt counter, a total per rate and their sum.
// A rate is a percentage from 0.00 to 100.00, and the totals add up to the sum they state.
bool RatesAndTotalsHold(const Verdict& v) {
  const std::size_t n = static_cast<std::size_t>(v.number);
  for (std::size_t i = 0; i < n; ++i) {
    // Amounts are counted in hundredths, so 10000 stands for 100.00.
    if (v.amounts[i] < 0 || v.amounts[i] > 10000) return false;
  }
  std::int64_t sum = 0;
  // The totals start after the n rates and the counter. With n = 2 the rates are at 0 and 1, the
  // counter at 2, the totals at 3 and 4, and the stated sum at 5, which is 2n + 1.
  for (std::size_t i = 0; i < n; ++i) sum += v.amounts[n + 1 + i];
  return sum == v.amounts[2 * n + 1];
}

// Says whether the library has to accept the input, and puts the values it should read into v.
// Framed replies pass three stages: the stored part of the input within the query's limit, the
// body taken out of its frame, with or without a check sum, and a walk through the body from left
// to right.
bool Judge(Query query, const std::string& input, Verdict* v) {
  std::string stored, body;
  switch (query) {
    case kEnq:
    case kVerdict:
      // Only the first byte counts. Bytes after it do not spoil the answer.
      return !input.empty() && (static_cast<unsigned char>(input[0]) & 0xF0) == 0x60;
    case kErrorNumber: {
      if (!g::StoredReply(input, Limit(zdf::reply_limit::kErrorNumber), &stored) ||
          !g::Body(stored, true, &body)) {
        return false;
      }
      g::Walk w(body);
      // The steps run from left to right and stop at the first that fails, and End makes sure that
      // nothing is left over.
      return w.Literal("1#N") && w.Number(3, 0, 255, &v->number) && w.Char('/') && w.End();
    }
    case kClock: {
      if (!g::StoredReply(input, Limit(zdf::reply_limit::kClock), &stored) ||
          !g::Body(stored, true, &body)) {
        return false;
      }
      g::Walk w(body);
      const long ranges[5][2] = {{0, 99}, {1, 12}, {1, 31}, {0, 23}, {0, 59}};
      if (!w.Literal("1#C")) return false;
      for (int i = 0; i < 5; ++i) {
        if (!w.Number(2, ranges[i][0], ranges[i][1], &v->fields[i]) || !w.Char(';')) return false;
      }
      // The calendar comes last because it relies on a month already found to be 1 to 12.
      return w.End() && IsCalendarDay(v->fields[0], v->fields[1], v->fields[2]);
    }
    case kIdentity: {
      if (!g::StoredReply(input, Limit(zdf::reply_limit::kIdentity), &stored) ||
          !g::Body(stored, false, &body)) {
        return false;
      }
      g::Walk w(body);
      // The split is at the first slash, so later ones belong to the second text.
      return w.Literal("1#V") && w.PrintableUntil('/', &v->text1) && w.Char('/') && w.PrintableRest(&v->text2);
    }
    case kStatus: {
      if (!g::StoredReply(input, Limit(zdf::reply_limit::kStatus), &stored) ||
          !g::Body(stored, false, &body)) {
        return false;
      }
      g::Walk w(body);
      if (!w.Literal("0#X")) return false;
      for (int i = 0; i < 9; ++i) {
        if ((i > 0 && !w.Char(';')) || !w.Number(3, 0, 255, &v->fields[i])) return false;
      }
      std::size_t slashes = 0;
      // The number of rates is not stated in the reply, so it is worked out from the slashes after
      // the nine numbers.
      for (std::size_t i = w.At(); i < body.size(); ++i) slashes += body[i] == '/';
      // With n rates there are n + 1 + (n + 1) + 1 + 1 = 2n + 4 slashes: rates, counter, totals,
      // cash and closing text. One rate gives 6 and seven give 18, and an odd count fits no n. The
      // bound also keeps the writes to amounts inside the array.
      if (slashes < 6 || slashes > 18 || slashes % 2 != 0) return false;
      v->number = static_cast<long>(slashes / 2 - 2);
      std::size_t k = 0;
      for (long i = 0; i < v->number; ++i) {
        if (!w.Char('/') || !w.Amount(&v->amounts[k++])) return false;
      }
      long counter = 0;
      if (!w.Char('/') || !w.Number(9, 0, 999999999, &counter)) return false;
      // The counter is a whole number, not an amount in hundredths, but it is kept in the same
      // list so that the order of the reply is preserved.
      v->amounts[k++] = counter;
      for (long i = 0; i <= v->number; ++i) {
        if (!w.Char('/') || !w.Amount(&v->amounts[k++])) return false;
      }
      if (!w.Char('/') || !w.Amount(&v->amounts[k++]) || !w.Char('/')) return false;
      if (!w.PrintableUntil('\r', &v->text1) || v->text1.size() < 10 || v->text1.size() > 11) return false;
      // The sums are checked only after the whole layout has held, when every entry they use has
      // been filled.
      return w.Char('\r') && w.End() && RatesAndTotalsHold(*v);
    }
    default: {
      if (!g::StoredReply(input, Limit(zdf::reply_limit::kErrorMode), &stored) ||
          !g::Body(stored, true, &body)) {
        return false;
      }
      g::Walk w(body);
      return w.Number(3, 0, 255, &v->number) && w.Literal("#Z") && w.PrintableRest(&v->text1) &&
             v->text1.size() == 2;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zdf_printer* printer = Handle();
  Line().Reset();
  // What the link read ahead of the last input is unread input as well.
  zdf_clear_input(printer);
  Args args(data, size);
  const Query query = static_cast<Query>(args.Pick(kQueries));
  const zdf::CodePage page = args.Flag() ? zdf::CodePage::kMazovia : zdf::CodePage::kWindows1250;
  // Set for every input, because the printer would otherwise keep the page of the one before and a
  // failing input could not be replayed alone.
  zdf_set_codepage(printer, page == zdf::CodePage::kMazovia ? ZDF_CODEPAGE_MAZOVIA : ZDF_CODEPAGE_WINDOWS_1250);
  // 0 is raw input, 1 a well-formed reply and 2 one with a fault put in.
  const int form = static_cast<int>(args.Pick(3));
  const unsigned mode = args.Byte();
  std::string reply = Reply(query, args, form);
  // The verdict's second answer, to the error-number query after a refusal.
  std::string second = Reply(kErrorNumber, args, form);
  if (query == kModeRead) {
    // This query sends nothing, so its reply has to be waiting on the line and cannot be tied to a
    // write.
    Line().Offer(reply);
  } else {
    Line().AnswerWrite(0, reply);
    Line().AnswerWrite(1, second);
  }

  Verdict v;
  bool accepted = Judge(query, reply, &v);
  int result = ZDF_OK;
  std::string what;
  switch (query) {
    case kEnq: {
      // 99 cannot come from four bits, so an output that was left alone fails the comparison
      // below.
      unsigned status = 99;
      result = zdf_enq(printer, &status);
      if (accepted) FUZZ_CHECK(status == (static_cast<unsigned char>(reply[0]) & 0x0Fu), "ENQ status %u", status);
      break;
    }
    case kVerdict: {
      result = zdf_verdict(printer);
      Verdict number;
      // With bit 0x04 clear, as in 0x60, the command was not executed, while 0x64 says it was.
      // Clearing accepted makes the final check reject ZDF_OK for such an answer.
      if (accepted && (reply[0] & 0x04) == 0) {
        // Not executed: a refusal, once the error number is read.
        accepted = false;
        if (Judge(kErrorNumber, second, &number)) {
          FUZZ_CHECK(result == ZDF_E_REFUSED && zdf_printer_error(printer) == number.number,
                     "a refusal with error %ld gave %d (%d)", number.number, result, zdf_printer_error(printer));
        } else {
          // Without a readable error number the call may not claim a refusal by the printer, nor
          // success. It has to fail in some other way.
          FUZZ_CHECK(result != ZDF_E_REFUSED && result != ZDF_OK, "error number %s taken",
                     Shown(second).c_str());
        }
      }
      break;
    }
    case kErrorNumber: {
      int number = -1;
      result = zdf_error_number(printer, &number);
      if (accepted) FUZZ_CHECK(number == v.number, "error number %d, not %ld", number, v.number);
      break;
    }
    case kClock: {
      zdf_datetime now{};
      result = zdf_get_clock(printer, &now);
      if (accepted) {
        int year = static_cast<int>(v.fields[0] < 50 ? 2000 + v.fields[0] : 1900 + v.fields[0]);
        FUZZ_CHECK(now.year == year && now.month == v.fields[1] && now.day == v.fields[2] &&
                       now.hour == v.fields[3] && now.minute == v.fields[4] && now.second == 0,
                   "clock %s read as %d-%d-%d %d:%d", Shown(reply).c_str(), now.year, now.month, now.day, now.hour,
                   now.minute);
      }
      break;
    }
    case kIdentity: {
      Guarded<zdf_identity> identity(1);
      result = zdf_identity_query(printer, identity.get());
      identity.CheckGuards("the identity");
      std::string type = Utf8(v.text1, page), version = Utf8(v.text2, page);
      // The length is measured after the conversion to UTF-8, where a character can take three
      // bytes: 41 of them make 123 bytes and still fit, 42 make 126 and do not.
      if (accepted && (type.size() > 123 || version.size() > 123)) accepted = false;
      // A byte that is no character of the code page is no identity the printer could have sent.
      if (type.find("\xEF\xBF\xBD") != std::string::npos || version.find("\xEF\xBF\xBD") != std::string::npos) {
        accepted = false;
      }
      if (accepted) {
        FUZZ_CHECK(type == identity[0].type && version == identity[0].version, "identity %s read as %s / %s",
                   Shown(reply).c_str(), Shown(identity[0].type).c_str(), Shown(identity[0].version).c_str());
      }
      break;
    }
    case kStatus: {
      Guarded<zdf_fiscal_status> status(1);
      result = zdf_fiscal_status_query(printer, status.get());
      status.CheckGuards("the fiscal status");
      std::string final = Utf8(v.text1, page);
      // Ten characters of which two take two bytes make 12 bytes and are too long. A byte without
      // a character becomes three bytes, which brings even the shortest text to 12, so no search
      // for U+FFFD is needed here.
      if (accepted && final.size() > 11) accepted = false;
      if (accepted) {
        const zdf_fiscal_status& s = status[0];
        const std::size_t n = static_cast<std::size_t>(v.number);
        // The reply has nine numbers and the structure eight: number 4 of the reply, counted from
        // 0, is passed over, so s.fields[4] is compared with v.fields[5].
        static const int kFields[8] = {0, 1, 2, 3, 5, 6, 7, 8};
        for (int i = 0; i < 8; ++i) FUZZ_CHECK(s.fields[i] == v.fields[kFields[i]], "status field %d", i);
        FUZZ_CHECK(s.rate_count == n, "%u rates, not %zu", s.rate_count, n);
        // k walks through the amounts in the order Judge stored them: rates, counter, totals,
        // cash. It moves on inside the checks, so FUZZ_CHECK has to evaluate its condition exactly
        // once.
        std::size_t k = 0;
        for (std::size_t i = 0; i < n; ++i) FUZZ_CHECK(s.rates[i] == v.amounts[k++], "rate %zu", i);
        FUZZ_CHECK(s.counter == v.amounts[k++], "the receipt counter");
        for (std::size_t i = 0; i <= n; ++i) FUZZ_CHECK(s.totals[i] == v.amounts[k++], "total %zu", i);
        FUZZ_CHECK(s.cash == v.amounts[k++] && final == s.final_text, "%s: cash %lld, final text %s",
                   Shown(reply, 300).c_str(), static_cast<long long>(s.cash), Shown(s.final_text).c_str());
      }
      break;
    }
    case kModeQuery:
    case kModeRead: {
      // No reply can carry mode 999, since the layout stops at 255, so an output left unset is
      // noticed.
      unsigned number = 999;
      char s1 = 'q', s2 = 'q';
      result = query == kModeQuery ? zdf_error_mode_query(printer, mode, &number, &s1, &s2)
                                   : zdf_error_status_read(printer, &number, &s1, &s2);
      // Modes 0 and 1 wait for no reply. The call succeeds with mode 255 and leaves the whole
      // reply unread, so the input ends here before the reply is judged.
      if (query == kModeQuery && mode < 2) {
        FUZZ_CHECK(result == ZDF_OK && number == 255 && Line().Unread() == reply.size(), "mode %u read a reply",
                   mode);
        return 0;
      }
      if (accepted) {
        FUZZ_CHECK(number == static_cast<unsigned>(v.number) && s1 == v.text1[0] && s2 == v.text1[1],
                   "mode reply %s read as %u %c %c", Shown(reply).c_str(), number, s1, s2);
      }
      break;
    }
    default:
      break;
  }
  if (result == ZDF_OK) {
    // Success is allowed only for a reply that Judge accepted, after the changes to accepted made
    // in the cases above.
    FUZZ_CHECK(accepted, "query %d took %s, which its layout does not allow", static_cast<int>(query),
               Shown(reply, 300).c_str());
  } else {
    FUZZ_CHECK(!accepted || query == kVerdict, "query %d refused the well-formed %s: %d %s", static_cast<int>(query),
               Shown(reply, 300).c_str(), result, zdf_error_message(printer));
    const char* message = zdf_error_message(printer);
    FUZZ_CHECK(message != nullptr && message[0] != '\0', "query %d failed (%d) without a message",
               static_cast<int>(query), result);
  }
  return 0;
}
