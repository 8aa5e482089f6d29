// Replies to the queries, in the forms the library's parsers read.
#include <cstdio>

#include "printer.h"

namespace dfsim {
namespace {

// Amounts in a status reply: always two decimals, "23.00".
std::string Decimal(long long hundredths) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%lld.%02lld", hundredths < 0 ? "-" : "",
                (hundredths < 0 ? -hundredths : hundredths) / 100, (hundredths < 0 ? -hundredths : hundredths) % 100);
  return text;
}

}  // namespace

// "1#C", then year, month, day, hour and minute, each without a leading zero
// and followed by ';'.
int Printer::ClockQuery(const Command&, Replies* out) {
  DateTime t = clock_.Now();
  std::string body = "1#C" + std::to_string(t.year % 100) + ";" + std::to_string(t.month) + ";" +
                     std::to_string(t.day) + ";" + std::to_string(t.hour) + ";" + std::to_string(t.minute) + ";";
  out->push_back(ReplyPart{ReplyPart::kFrame, body, true});
  return kDone;
}

// "1#V", the model, '/', the version, and no check sum: the parser takes
// everything up to the closing ESC as the second text.
int Printer::IdentityQuery(const Command&, Replies* out) {
  out->push_back(ReplyPart{ReplyPart::kFrame, "1#V" + setup_.identity1 + "/" + setup_.identity2, false});
  return kDone;
}

// "0#X" and nine numbers (transaction open, error mode, last error number,
// cashier logged in, lines of the open receipt, year, month, day, fiscal
// mode 0), then '/' before each of: the n rates, the receipt counter, the n
// totals of the rates and their sum, the cash in the till, and the unique
// number followed by CR.  No check sum: the parser takes the text up to the
// closing pair.
int Printer::StatusQuery(const Command&, Replies* out) {
  DateTime t = clock_.Now();
  std::string body = "0#X";
  long long fields[9] = {inTransaction_ ? 1 : 0,
                         errorMode_,
                         lastError_,
                         cashier_.empty() ? 0 : 1,
                         static_cast<long long>(items_.size()),
                         t.year % 100,
                         t.month,
                         t.day,
                         0};
  for (int i = 0; i < 9; ++i) body += (i ? ";" : "") + std::to_string(fields[i]);
  long long all = 0;
  for (long long rate : rates_) body += "/" + Decimal(rate);
  body += "/" + std::to_string(receiptCounter_);
  for (std::size_t r = 0; r < rates_.size(); ++r) {
    body += "/" + Decimal(totals_[r]);
    all += totals_[r];
  }
  body += "/" + Decimal(all) + "/" + Decimal(cash_) + "/" + setup_.uniqueNumber + "\r";
  out->push_back(ReplyPart{ReplyPart::kFrame, body, false});
  return kDone;
}

// "1#N", the number, '/'.
int Printer::ErrorNumberQuery(const Command&, Replies* out) {
  out->push_back(ReplyPart{ReplyPart::kFrame, "1#N" + std::to_string(lastError_) + "/", true});
  return kDone;
}

}  // namespace dfsim
