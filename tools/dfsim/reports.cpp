// Reports: daily ("#r", which clears the totals), periodic ("#o"), the
// cashier's shift ("#k", "#f") and the line-by-line report ("#b").
#include <cstdio>

#include "errors.h"
#include "printer.h"

namespace dfsim {
namespace {

// A two-digit year as the till sends it: 0 to 49 are 2000 to 2049.
int FullYear(long long year) { return static_cast<int>(year < 50 ? 2000 + year : 1900 + year); }

// Builds a date from a two-digit year, 49 giving 2049 and 50 giving 1950. On failure *out keeps
// its old value.
bool DateOf(long long year, long long month, long long day, DateTime* out) {
  if (year < 0 || year > 99) return false;
  DateTime t;
  t.year = FullYear(year);
  t.month = static_cast<int>(month);
  t.day = static_cast<int>(day);
  // The range tests use the original wide numbers, since the casts above could turn a huge value
  // into a plausible month or day. IsValid then rejects days such as 30 February.
  if (month < 1 || month > 12 || day < 1 || day > 31 || !IsValid(t)) return false;
  *out = t;
  return true;
}

// Takes the key apart by decimal places: 20240305 becomes 2024-03-05.
std::string DateText(int key) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", key / 10000, key / 100 % 100, key % 100);
  return text;
}

}  // namespace

// Rates with no sales are left out, but the sum line is printed even when it is zero. Daily,
// periodic and shift reports share this block.
void Printer::PrintTotalsBlock(const std::array<long long, kRates>& totals) {
  long long all = 0;
  for (int r = 0; r < kRates; ++r) {
    if (totals[r] == 0) continue;
    all += totals[r];
    std::string letter(1, static_cast<char>('A' + r));
    paper_->Pair("Sprzedaż opodatk. " + letter, Money(totals[r]));
  }
  paper_->Pair("Sprzedaż razem", Money(all));
}

// Prints the day's totals, files them as a record and clears them. A single 0 takes the date from
// the clock; 1 followed by year, month and day gives it explicitly. Refusals come before any
// printing or change of state.
int Printer::DailyReport(const Command& c, Replies*) {
  DateTime date = clock_.Now();
  if (c.numbers.size() == 4 && c.numbers[0] == 1) {
    if (!DateOf(c.numbers[1], c.numbers[2], c.numbers[3], &date)) return err::kData;
  } else if (c.numbers.size() != 1 || c.numbers[0] != 0) {
    return err::kParameterCount;
  }
  if (!c.rest.empty()) return err::kParameterCount;
  if (inTransaction_) return err::kData;
  // Report dates must strictly rise, so a date has at most one record. ApplyClock uses the same
  // lastReportDate_ to refuse setting the clock to an earlier day.
  if (date.DateKey() < lastReportDate_) return err::kDateBeforeLastRecord;
  if (date.DateKey() == lastReportDate_) return err::kDateAlreadyRecorded;

  paper_->Rule('=');
  paper_->Centre("RAPORT DOBOWY");
  paper_->Centre(DateText(date.DateKey()));
  paper_->Rule('-');
  for (std::size_t r = 0; r < rates_.size(); ++r) {
    std::string letter(1, static_cast<char>('A' + r));
    paper_->Pair("Stawka PTU " + letter, rates_[r] >= 10000 ? std::string("nieaktywna") : Percent(rates_[r]));
  }
  PrintTotalsBlock(totals_);
  paper_->Pair("Liczba paragonów", std::to_string(receiptsToday_));
  paper_->Pair("Stan kasy", Money(cash_));
  paper_->Centre("NIEFISKALNY");
  paper_->Rule('=');
  paper_->Blank();

  // The record must be filled before the totals and the day's count are cleared, or it would hold
  // zeros. The cash and the running receipt counter carry over to the next day.
  DailyRecord record;
  record.dateKey = date.DateKey();
  record.totals = totals_;
  record.receipts = receiptsToday_;
  dailyRecords_.push_back(record);
  lastReportDate_ = date.DateKey();
  totals_.fill(0);
  receiptsToday_ = 0;
  return kDone;
}

// Adds up the filed daily records from one date to another, both included. Sales since the last
// daily report are not in it, because they have no record yet. A period without records is still
// printed, with zeros.
int Printer::PeriodicReport(const Command& c, Replies*) {
  if (c.numbers.size() != 7 || !c.rest.empty()) return err::kParameterCount;
  DateTime from, to;
  if (!DateOf(c.numbers[0], c.numbers[1], c.numbers[2], &from) ||
      !DateOf(c.numbers[3], c.numbers[4], c.numbers[5], &to) || from.DateKey() > to.DateKey())
    return err::kData;
  if (inTransaction_) return err::kData;
  std::array<long long, kRates> sum{};
  long long receipts = 0, records = 0;
  for (const DailyRecord& record : dailyRecords_) {
    if (record.dateKey < from.DateKey() || record.dateKey > to.DateKey()) continue;
    ++records;
    receipts += record.receipts;
    for (int r = 0; r < kRates; ++r) sum[r] += record.totals[r];
  }
  paper_->Rule('=');
  // The last number changes only the title; the contents are the same for both kinds.
  paper_->Centre(c.numbers[6] == 1 ? "RAPORT OKRESOWY PEŁNY" : "RAPORT OKRESOWY");
  paper_->Centre(DateText(from.DateKey()) + " – " + DateText(to.DateKey()));
  paper_->Rule('-');
  PrintTotalsBlock(sum);
  paper_->Pair("Raporty dobowe", std::to_string(records));
  paper_->Pair("Liczba paragonów", std::to_string(receipts));
  paper_->Centre("NIEFISKALNY");
  paper_->Rule('=');
  paper_->Blank();
  return kDone;
}

// Shows the totals, count and cash gathered so far without clearing them, so it can be repeated,
// and the daily report still covers the same sales. The names of the shift and cashier come from
// the command, not from the cashier logged in.
int Printer::ShiftReport(const Command& c, Replies*) {
  if (c.numbers.size() != 1) return err::kParameterCount;
  FieldReader fields(c.rest);
  std::string shift, cashier;
  if (!fields.Text(&shift) || !fields.Text(&cashier) || !fields.AtEnd()) return err::kParameterCount;
  if (shift.size() > 8 || cashier.size() > 32) return err::kShiftTexts;
  if (inTransaction_) return err::kData;
  paper_->Rule('=');
  paper_->Centre("RAPORT ZMIANOWY");
  paper_->Pair("Zmiana", paper_->Text(shift));
  paper_->Pair("Kasjer", paper_->Text(cashier));
  PrintTotalsBlock(totals_);
  paper_->Pair("Liczba paragonów", std::to_string(receiptsToday_));
  paper_->Pair("Stan kasy", Money(cash_));
  paper_->Rule('=');
  paper_->Blank();
  return kDone;
}

// Prints the till's own figures: everything here comes from the command, and the printer's totals
// are neither used nor changed. The whole field list is read before the text lengths are checked,
// so a command with missing texts is refused for its form first.
int Printer::ExtendedShiftReport(const Command& c, Replies*) {
  if (c.numbers.size() != 3) return err::kParameterCount;
  FieldReader fields(c.rest);
  std::string shift, cashier;
  if (!fields.Text(&shift) || !fields.Text(&cashier)) return err::kParameterCount;
  std::vector<std::string> lines;
  static const int kGroups[3] = {8, 4, 4};
  // All sixteen lines are read whatever the three counts say, to keep the reader in step. Counts
  // of 2, 0 and 1 print the first two lines of the first group and the first line of the last.
  for (int g = 0; g < 3; ++g) {
    for (int i = 0; i < kGroups[g]; ++i) {
      std::string text;
      if (!fields.Text(&text)) return err::kParameterCount;
      if (i < c.numbers[g]) lines.push_back(text);
    }
  }
  std::string texts15[2];
  for (std::string& text : texts15) {
    if (!fields.Text(&text)) return err::kParameterCount;
  }
  std::vector<long long> amounts;
  for (int i = 0; i < 23; ++i) {
    std::string field;
    long long value = 0;
    if (!fields.Slashed(&field)) return err::kParameterCount;
    if (!ParseAmount(field, &value) || value < 0) return err::kAmountOrText;
    amounts.push_back(value);
  }
  std::string texts5[3];
  for (std::string& text : texts5) {
    if (!fields.Text(&text)) return err::kParameterCount;
  }
  if (!fields.AtEnd()) return err::kParameterCount;
  if (shift.size() > 8 || cashier.size() > 32) return err::kShiftTexts;
  for (const std::string& text : texts15) {
    if (text.size() > 15) return err::kAmountOrText;
  }
  for (const std::string& text : texts5) {
    if (text.size() > 5) return err::kAmountOrText;
  }
  if (inTransaction_) return err::kData;
  paper_->Rule('=');
  paper_->Centre("RAPORT ZMIANOWY");
  paper_->Pair("Zmiana", paper_->Text(shift));
  paper_->Pair("Kasjer", paper_->Text(cashier));
  paper_->Rule('-');
  for (const std::string& text : lines) paper_->Line(paper_->Text(text));
  paper_->Pair(paper_->Text(texts15[0]), Money(amounts[0]));
  paper_->Pair(paper_->Text(texts15[1]), Money(amounts[1]));
  // Labels run from 1 for index 2 to 16 for index 17, and zero amounts are skipped. The first two
  // amounts were printed above under the texts sent with them.
  for (std::size_t i = 2; i < 18; ++i) {
    if (amounts[i] != 0) paper_->Pair("Kwota " + std::to_string(i - 1), Money(amounts[i]));
  }
  // These five are printed even when zero, numbered 3 for index 18 to 7 for index 22.
  for (std::size_t i = 18; i < 23; ++i) paper_->Pair("Suma " + std::to_string(i - 15), Money(amounts[i]));
  for (const std::string& text : texts5) {
    if (!text.empty()) paper_->Line(paper_->Text(text));
  }
  paper_->Rule('=');
  paper_->Blank();
  return kDone;
}

// Prints a free report over several commands: 0 opens it, 1 adds a line, 2 closes it.
// lineReportOpen_ carries the state between them, so a line or a closing without an opening is
// refused, as is a second opening.
int Printer::LineReport(const Command& c, Replies*) {
  if (c.numbers.size() != 1) return err::kParameterCount;
  switch (c.numbers[0]) {
    case 0:
      if (!c.rest.empty()) return err::kParameterCount;
      if (lineReportOpen_ || inTransaction_) return err::kData;
      lineReportOpen_ = true;
      paper_->Rule('=');
      return kDone;
    case 1: {
      FieldReader fields(c.rest);
      std::string first, second;
      if (!fields.Text(&first) || !fields.Slashed(&second) || !fields.AtEnd()) return err::kParameterCount;
      if (!lineReportOpen_) return err::kData;
      // The second field is printed as the text it came as; it is not parsed as an amount.
      paper_->Pair(paper_->Text(first), paper_->Text(second));
      return kDone;
    }
    case 2:
      if (!c.rest.empty()) return err::kParameterCount;
      if (!lineReportOpen_) return err::kData;
      lineReportOpen_ = false;
      paper_->Rule('=');
      paper_->Blank();
      return kDone;
    default:
      return err::kParameterCount;
  }
}

}  // namespace dfsim
