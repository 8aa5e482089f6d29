// Settings: header, tax rates, clocks, tax number, paper feed, display, the
// "#x" mode and the error-handling mode.
#include "errors.h"
#include "printer.h"

namespace dfsim {
namespace {
constexpr char kHeaderEnd = static_cast<char>(0xFF);
constexpr long long kInactiveRate = 10000;
}  // namespace

int Printer::SetHeader(const Command& c, Replies*) {
  if (c.numbers.size() != 1) return err::kParameterCount;
  // dfsim is never fiscalised: mode 1, which would do it, is refused.
  if (c.numbers[0] == 1) return err::kData;
  if (c.rest.empty() || c.rest.back() != kHeaderEnd) return err::kHeaderLines;
  std::string text = c.rest.substr(0, c.rest.size() - 1);
  if (text.empty() || text.size() > 250) return err::kHeaderLines;
  if (inTransaction_) return err::kData;
  setup_.header = text;
  paper_->Line("Nagłówek zapisany");
  return kDone;
}

// "n$p" rates, or the service form "n;f1;...;fn$p" with a flag per rate.
int Printer::SetRates(const Command& c, Replies*) {
  if (c.numbers.empty()) return err::kParameterCount;
  long long count = c.numbers[0];
  if (count < 1 || count > kRates) return err::kRates;
  if (c.numbers.size() != 1 && c.numbers.size() != static_cast<std::size_t>(count) + 1) return err::kParameterCount;
  FieldReader fields(c.rest);
  std::vector<long long> rates;
  for (long long i = 0; i < count; ++i) {
    std::string field;
    long long value = 0;
    if (!fields.Slashed(&field) || !ParseAmount(field, &value) || value < 0 || value > kInactiveRate)
      return err::kRates;
    for (long long earlier : rates) {
      if (earlier == value && value < kInactiveRate) return err::kRates;
    }
    rates.push_back(value);
  }
  if (!fields.AtEnd()) return err::kRates;
  if (inTransaction_) return err::kData;
  if (!TotalsZero()) return err::kTotalsNotZero;
  rates_ = rates;
  paper_->Line("Stawki PTU:");
  for (std::size_t r = 0; r < rates_.size(); ++r) {
    std::string letter(1, static_cast<char>('A' + r));
    paper_->Pair("  " + letter, rates_[r] >= kInactiveRate ? std::string("nieaktywna") : Percent(rates_[r]));
  }
  return kDone;
}

int Printer::ApplyClock(const DateTime& t) {
  if (!IsValid(t)) return err::kClockWrite;
  if (t.DateKey() < lastReportDate_) return err::kDateBeforeLastRecord;
  if (inTransaction_) return err::kData;
  clock_.Set(t);
  return kDone;
}

namespace {

// The six clock fields, the year in two digits: those below pivot are in the
// 2000s, the others in the 1900s.  kDone with *t set, or the refusal.
int ReadClock(const Command& c, long long pivot, DateTime* t) {
  if (c.numbers.size() != 6 || !c.rest.empty()) return err::kParameterCount;
  long long year = c.numbers[0];
  if (year < 0 || year > 99) return err::kClockWrite;
  *t = DateTime{static_cast<int>(year < pivot ? 2000 + year : 1900 + year),
                static_cast<int>(c.numbers[1]),
                static_cast<int>(c.numbers[2]),
                static_cast<int>(c.numbers[3]),
                static_cast<int>(c.numbers[4]),
                static_cast<int>(c.numbers[5])};
  return kDone;
}

}  // namespace

int Printer::SetClock(const Command& c, Replies*) {
  DateTime t{};
  int verdict = ReadClock(c, 50, &t);
  return verdict != kDone ? verdict : ApplyClock(t);
}

// The service clock writes 100 for a year outside 1980 to 2079.
int Printer::SetServiceClock(const Command& c, Replies*) {
  DateTime t{};
  int verdict = ReadClock(c, 80, &t);
  return verdict != kDone ? verdict : ApplyClock(t);
}

int Printer::SetTaxNumber(const Command& c, Replies*) {
  if (c.numbers.size() != 1) return err::kParameterCount;
  FieldReader fields(c.rest);
  std::string text;
  if (!fields.Text(&text) || !fields.AtEnd()) return err::kParameterCount;
  if (text.empty() || text.size() > 13) return err::kData;
  taxNumber_ = text;
  return kDone;
}

int Printer::SetServiceTexts(const Command& c, Replies*) {
  if (c.numbers.size() != 1) return err::kParameterCount;
  FieldReader fields(c.rest);
  std::string texts[3];
  for (std::string& text : texts) {
    if (!fields.Text(&text)) return err::kParameterCount;
  }
  if (!fields.AtEnd()) return err::kParameterCount;
  if (texts[0].size() > 3 || texts[1].size() > 8 || texts[2].size() > 8) return err::kData;
  return kDone;
}

int Printer::Feed(const Command& c, Replies*) {
  if (c.numbers.size() != 1 || !c.rest.empty()) return err::kParameterCount;
  long long lines = c.numbers[0] > 20 ? 20 : c.numbers[0];
  for (long long i = 0; i < lines; ++i) paper_->Blank();
  return kDone;
}

// Types 2 and 5 show a text (a form feed clears), 6 an amount; the others carry nothing.
int Printer::Display(const Command& c, Replies*) {
  if (c.numbers.size() != 1) return err::kParameterCount;
  long long type = c.numbers[0];
  if (type == 2 || type == 5) {
    display_ = c.rest == "\x0C" ? std::string() : c.rest;
  } else if (type == 6) {
    FieldReader fields(c.rest);
    std::string field;
    long long amount = 0;
    if (!fields.Slashed(&field) || !fields.AtEnd()) return err::kParameterCount;
    if (!ParseAmount(field, &amount) || amount < 0) return err::kData;
    display_ = Money(amount);
    paper_->Line("[wyświetlacz] " + display_);
    return kDone;
  } else if (!c.rest.empty()) {
    return err::kParameterCount;
  }
  paper_->Line(type == 2 || type == 5 ? "[wyświetlacz] " + paper_->Text(display_)
                                      : "[wyświetlacz] polecenie " + std::to_string(type));
  return kDone;
}

int Printer::DrawerMode(const Command& c, Replies*) {
  if (c.numbers.size() != 1 || !c.rest.empty() || c.numbers[0] < 0 || c.numbers[0] > 1) return err::kParameterCount;
  drawerMode_ = c.numbers[0] == 0;
  return kDone;
}

// Modes 0 and 1 answer nothing; from 2 on the printer answers "#e" with its
// mode and status, and reports every refused command with a status frame.
int Printer::ErrorMode(const Command& c, Replies* out) {
  if (c.numbers.size() != 1 || !c.rest.empty()) return err::kParameterCount;
  if (c.numbers[0] < 0 || c.numbers[0] > 255) return err::kData;
  errorMode_ = static_cast<int>(c.numbers[0]);
  if (errorMode_ >= 2) out->push_back(ReplyPart{ReplyPart::kFrame, StatusFrame(errorMode_, true), true});
  return kDone;
}

}  // namespace dfsim
