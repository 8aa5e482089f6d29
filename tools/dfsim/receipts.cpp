// The receipt: header, item lines, closings, the extended end and card slips.
#include <cstdio>

#include "errors.h"
#include "printer.h"
#include "wide_math.h"

namespace dfsim {
namespace {

constexpr std::size_t kMaxItems = 250;
// That is 999999999.99; FinishReceipt refuses a receipt that would take a rate's total or the cash
// above it.
constexpr long long kMaxTotalizer = 99999999999LL;  // hundredths a totalizer can hold

char RateLetter(int rate) { return static_cast<char>('A' + rate); }

// Tax contained in a gross value at a rate in hundredths of a percent.
long long TaxIn(long long gross, long long rate) { return (gross * rate * 2 + (10000 + rate)) / (2 * (10000 + rate)); }

std::string TwoDigits(int v) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", v);
  return text;
}

}  // namespace

// Prints the stored header, the tax number if one is set, and the date with the receipt's number.
// The added CR flushes the last header line, which may have no line end of its own; empty lines
// are dropped.
void Printer::PrintReceiptTop() {
  std::string line;
  for (char c : setup_.header + "\r") {
    if (c == '\r' || c == '\n') {
      if (!line.empty()) paper_->Centre(paper_->Text(line));
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  if (!taxNumber_.empty()) paper_->Centre("NIP " + paper_->Text(taxNumber_));
  DateTime now = clock_.Now();
  // The number shown is one above the counter, because FinishReceipt raises the counter only when
  // the receipt completes. A cancelled receipt therefore leaves its number to the next one.
  paper_->Pair(std::to_string(now.year) + "-" + TwoDigits(now.month) + "-" + TwoDigits(now.day) + " " +
                   TwoDigits(now.hour) + ":" + TwoDigits(now.minute),
               "nr " + std::to_string(receiptCounter_ + 1));
  paper_->Centre("PARAGON NIEFISKALNY");
}

// Opens a receipt. Every field is checked before any state changes or anything prints, so a
// refused header leaves the printer as it was.
int Printer::Header(const Command& c, Replies*) {
  if (c.numbers.size() != 1 && c.numbers.size() != 2) return err::kParameterCount;
  if (inTransaction_) return err::kData;
  long long lineCount = c.numbers.size() == 2 ? c.numbers[1] : 0;
  if (lineCount < 0 || lineCount > 3) return err::kHeaderLines;
  FieldReader fields(c.rest);
  std::vector<std::string> lines;
  for (long long i = 0; i < lineCount; ++i) {
    std::string text;
    if (!fields.Text(&text) || text.size() > 40) return err::kHeaderLines;
    lines.push_back(text);
  }
  if (!fields.AtEnd()) return err::kHeaderLines;
  inTransaction_ = true;
  // Zero means that no count was announced; FinishReceipt then accepts any number of items except
  // none.
  announcedItems_ = c.numbers[0];
  items_.clear();
  paper_->Rule('=');
  PrintReceiptTop();
  for (const std::string& text : lines) paper_->Centre(paper_->Text(text));
  paper_->Rule('-');
  return kDone;
}

// Checks one sale line completely, then stores and prints it. A refused line leaves the receipt
// open with its earlier items intact, so the till can send the line again.
int Printer::ItemLine(const Command& c, Replies*) {
  if (c.numbers.size() != 1 && c.numbers.size() != 2) return err::kParameterCount;
  if (!inTransaction_) return err::kNoTransaction;
  // The discount field is expected only when the second number is present and not zero. A discount
  // field sent without that flag makes AtEnd fail.
  bool withDiscount = c.numbers.size() == 2 && c.numbers[1] != 0;
  FieldReader fields(c.rest);
  Item item;
  std::string rate, price, gross, discount;
  if (!fields.Text(&item.name) || !fields.Text(&item.quantity) || !fields.Slashed(&rate) || !fields.Slashed(&price) ||
      !fields.Slashed(&gross) || (withDiscount && !fields.Slashed(&discount)) || !fields.AtEnd())
    return err::kParameterCount;
  if (item.name.empty() || item.name.size() > 40) return err::kName;
  long long quantity = 0;
  if (item.quantity.size() > 16 || !ParseQuantity(item.quantity, &quantity)) return err::kQuantity;
  // The letter must name a configured rate: with three rates, A to C. A rate of 10000 or more is
  // inactive and cannot be sold at. The index kept in the item later addresses both rates_ and the
  // per-rate sums.
  if (rate.size() != 1 || rate[0] < 'A' || rate[0] >= 'A' + static_cast<int>(rates_.size()) ||
      rates_[rate[0] - 'A'] >= 10000)
    return err::kRate;
  item.rate = rate[0] - 'A';
  if (!ParseAmount(price, &item.price) || item.price < 0) return err::kPrice;
  if (!ParseAmount(gross, &item.gross) || item.gross < 0) return err::kGross;
  if (withDiscount && (!ParseAmount(discount, &item.discount) || item.discount < 0 || item.discount > item.gross))
    return err::kGross;
  // quantity x price, rounded to the grosz, must be the gross value
  long long whole = 0, thousandths = 0;
  // A remainder of 500 or more rounds up. Price 333 with quantity 1500 thousandths gives 499 and
  // remainder 500, so the gross value must be 500. Taking 1 from gross instead of adding it to
  // whole cannot overflow, since gross is not negative here.
  if (!MultiplyDivide(item.price, quantity, 1000, &whole, &thousandths) ||
      whole != (thousandths >= 500 ? item.gross - 1 : item.gross))
    return err::kGross;
  if (items_.size() >= kMaxItems) return err::kRecordCount;
  items_.push_back(item);
  paper_->Line(paper_->Text(item.name));
  paper_->Pair("  " + paper_->Text(item.quantity) + " x " + Money(item.price),
               Money(item.gross) + " " + RateLetter(item.rate));
  if (item.discount != 0) paper_->Pair("  rabat", Money(-item.discount) + " " + RateLetter(item.rate));
  return kDone;
}

// Sums the lines after their own discounts but before a discount on the whole receipt, which
// FinishReceipt takes off separately.
long long Printer::ItemsValue() const {
  long long sum = 0;
  for (const Item& item : items_) sum += item.gross - item.discount;
  return sum;
}

// First number 0 cancels and 1 closes. The closing has 2, 4 or 6 numbers: the third gives the
// count of extra lines and the fifth flags a discount, each taken as zero in the shorter forms.
int Printer::Closing(const Command& c, Replies*) {
  if (c.numbers.empty()) return err::kParameterCount;
  if (c.numbers[0] == 0) {
    if (c.numbers.size() != 1 || !c.rest.empty()) return err::kParameterCount;
    // The cancel ends an open receipt; without one there is nothing to do.
    if (inTransaction_) {
      paper_->Rule('-');
      paper_->Centre("PARAGON ANULOWANY");
      paper_->Rule('=');
      paper_->Blank();
      // Only the receipt's own state is dropped. Totals, cash and counters were not touched by its
      // items, so there is nothing to take back.
      inTransaction_ = false;
      items_.clear();
    }
    return kDone;
  }
  std::size_t n = c.numbers.size();
  if (c.numbers[0] != 1 || (n != 2 && n != 4 && n != 6)) return err::kParameterCount;
  if (!inTransaction_) return err::kClosingWithoutTransaction;
  long long lineCount = n >= 4 ? c.numbers[2] : 0;
  bool withDiscount = n == 6 && c.numbers[4] != 0;
  if (lineCount < 0 || lineCount > 3) return err::kCodeOrLines;
  FieldReader fields(c.rest);
  std::string code, payment, total, discount;
  if (!fields.Text(&code)) return err::kParameterCount;
  std::vector<std::string> lines;
  for (long long i = 0; i < lineCount; ++i) {
    std::string text;
    if (!fields.Text(&text)) return err::kParameterCount;
    if (text.size() > 40) return err::kCodeOrLines;
    lines.push_back(text);
  }
  // The payment comes before the total here, while ExtendedEnd reads the total first.
  if (!fields.Slashed(&payment) || !fields.Slashed(&total) || (withDiscount && !fields.Slashed(&discount)) ||
      !fields.AtEnd())
    return err::kParameterCount;
  if (code.size() > 28) return err::kCodeOrLines;
  long long paid = 0, totalValue = 0, discountValue = 0;
  if (!ParseAmount(payment, &paid) || paid < 0) return err::kPayment;
  // No sign check is needed: FinishReceipt accepts only the item sum less a discount no larger
  // than that sum, which is never negative.
  if (!ParseAmount(total, &totalValue)) return err::kTotal;
  if (withDiscount && (!ParseAmount(discount, &discountValue) || discountValue < 0)) return err::kTotal;
  return FinishReceipt(code, lines, totalValue, discountValue, paid, {});
}

// Closes a receipt with up to seven further payments beside cash. Its fields are fixed in number,
// so unused ones must still be sent; the numbers in front say which of them count.
int Printer::ExtendedEnd(const Command& c, Replies*) {
  if (c.numbers.size() != 11) return err::kParameterCount;
  if (!inTransaction_) return err::kClosingWithoutTransaction;
  FieldReader fields(c.rest);
  std::string code;
  if (!fields.Text(&code)) return err::kParameterCount;
  if (code.size() > 28) return err::kCodeOrLines;
  std::vector<std::string> lines;
  for (int i = 0; i < 5; ++i) {
    std::string text;
    if (!fields.Text(&text)) return err::kParameterCount;
    if (text.size() > 40) return err::kCodeOrLines;
    // All five texts are read and checked whatever the count, to keep the reader in step. With a
    // count of 2 the first two are printed.
    if (i < c.numbers[0]) lines.push_back(text);
  }
  for (int i = 0; i < 3; ++i) {
    std::string text;
    if (!fields.Text(&text)) return err::kParameterCount;
    if (text.size() > 16) return err::kAmountOrText;
    if (!text.empty()) lines.push_back(text);
  }
  std::string total, cash;
  if (!fields.Slashed(&total) || !fields.Slashed(&cash)) return err::kParameterCount;
  long long totalValue = 0, cashValue = 0;
  if (!ParseAmount(total, &totalValue)) return err::kTotal;
  if (!ParseAmount(cash, &cashValue) || cashValue < 0) return err::kPayment;
  std::vector<long long> others;
  for (int i = 0; i < 7; ++i) {
    std::string amount;
    long long value = 0;
    if (!fields.Slashed(&amount)) return err::kParameterCount;
    if (!ParseAmount(amount, &value) || value < 0) return err::kPayment;
    // The numbers from the fifth on flag the seven payments. An unflagged one is stored as 0
    // rather than left out, so the later ones keep their place and their printed number.
    others.push_back(c.numbers[4 + i] != 0 ? value : 0);
  }
  if (!fields.AtEnd()) return err::kParameterCount;
  return FinishReceipt(code, lines, totalValue, 0, cashValue, others);
}

// Works in three stages: check everything, print, then book. Each refusal returns before the first
// printed line and leaves the receipt open with its items, so the till can correct the closing or
// cancel. A new check belongs before the printing.
int Printer::FinishReceipt(const std::string& code, const std::vector<std::string>& lines, long long total,
                           long long discount, long long cash, const std::vector<long long>& otherPayments) {
  // A receipt without items is refused even when no count was announced.
  if (items_.empty() || (announcedItems_ != 0 && announcedItems_ != static_cast<long long>(items_.size())))
    return err::kRecordCount;
  long long sum = ItemsValue();
  if (discount > sum || total != sum - discount) return err::kTotal;
  long long others = 0;
  for (long long p : otherPayments) others += p;
  if (cash + others < total) return err::kPayment;

  std::array<long long, kRates> perRate{};
  for (const Item& item : items_) perRate[item.rate] += item.gross - item.discount;
  // The sum is above zero here, because the discount is positive and no larger than the sum; the
  // division below relies on that. A discount of 100 on values 200 and 100 gives shares 66 and 33
  // with remainders 200 and 100; the one left over makes the first share 67.
  if (discount > 0) {
    // The receipt's discount is shared among the rates in proportion to their
    // values; the groszy that rounding down leaves go to the largest remainders.
    std::array<long long, kRates> share{}, remainder{};
    long long shared = 0;
    for (int r = 0; r < kRates; ++r) {
      MultiplyDivide(discount, perRate[r], sum, &share[r], &remainder[r]);  // fits: perRate[r] <= sum
      shared += share[r];
    }
    for (long long left = discount - shared; left > 0; --left) {
      int best = 0;
      // The strict comparison gives a tie to the earlier letter.
      for (int r = 1; r < kRates; ++r) {
        if (remainder[r] > remainder[best]) best = r;
      }
      ++share[best];
      // Marks the rate as served, so it gets at most one extra. Fewer are left over than there are
      // rates with a remainder, so a rate without sales gets none and no share exceeds its rate's
      // value.
      remainder[best] = -1;
    }
    for (int r = 0; r < kRates; ++r) perRate[r] -= share[r];
  }
  for (int r = 0; r < kRates; ++r) {
    if (totals_[r] + perRate[r] > kMaxTotalizer) return err::kTotalizerOverflow;
  }
  // Only what the other payments leave uncovered stays in the till; the rest of the cash goes back
  // as change. With a total of 5000, others 2000 and cash 5000, the till keeps 3000 and the change
  // is 2000.
  long long cashTaken = total - (others < total ? others : total);
  if (cash_ + cashTaken > kMaxTotalizer) return err::kTotalizerOverflow;

  paper_->Rule('-');
  if (discount > 0) {
    paper_->Pair("Suma", Money(sum));
    paper_->Pair("Rabat", Money(-discount));
  }
  long long taxSum = 0;
  for (int r = 0; r < kRates; ++r) {
    if (perRate[r] == 0) continue;
    // The tax is worked out on the rate's whole value after discounts, not line by line, and
    // rounded to the nearest unit: 100 gross at 2300 contains 19.
    long long tax = TaxIn(perRate[r], rates_[r]);
    taxSum += tax;
    paper_->Pair(std::string("Sprzedaż opodatk. ") + RateLetter(r), Money(perRate[r]));
    paper_->Pair(std::string("Kwota PTU ") + RateLetter(r) + " " + Percent(rates_[r]), Money(tax));
  }
  paper_->Pair("Suma PTU", Money(taxSum));
  paper_->Pair("SUMA PLN", Money(total));
  paper_->Rule('-');
  paper_->Pair("Gotówka", Money(cash));
  for (std::size_t i = 0; i < otherPayments.size(); ++i) {
    if (otherPayments[i] != 0) paper_->Pair("Płatność " + std::to_string(i + 1), Money(otherPayments[i]));
  }
  paper_->Pair("Reszta", Money(cash + others - total));
  for (const std::string& text : lines) {
    if (!text.empty()) paper_->Line(paper_->Text(text));
  }
  if (!code.empty()) paper_->Pair("Kod", paper_->Text(code));
  if (!cashier_.empty()) paper_->Pair("Kasjer", paper_->Text(cashier_));
  paper_->Centre("NIEFISKALNY");
  paper_->Rule('=');
  paper_->Blank();

  // The range checks above cover exactly these additions, so they cannot pass the limit.
  // receiptCounter_ runs on, while DailyReport sets receiptsToday_ back to zero.
  for (int r = 0; r < kRates; ++r) totals_[r] += perRate[r];
  cash_ += cashTaken;
  ++receiptCounter_;
  ++receiptsToday_;
  inTransaction_ = false;
  items_.clear();
  return kDone;
}

// Prints a slip and books nothing: totals, cash and an open receipt stay as they are. The ten
// texts must all be present, though they may be empty.
int Printer::CardSlip(const Command& c, Replies*) {
  static const std::size_t kWidths[10] = {2, 5, 12, 15, 8, 16, 20, 2, 2, 9};
  if (c.numbers.size() != 2) return err::kParameterCount;
  FieldReader fields(c.rest);
  std::string texts[10];
  for (std::string& text : texts) {
    if (!fields.Text(&text)) return err::kParameterCount;
  }
  std::string amount;
  if (!fields.Slashed(&amount) || !fields.AtEnd()) return err::kParameterCount;
  for (int i = 0; i < 10; ++i) {
    // The error number tells the till which text is too long: the first field's code plus the
    // position from 0. The first offender wins.
    if (texts[i].size() > kWidths[i]) return err::kCardFirstField + i;
  }
  long long value = 0;
  if (!ParseAmount(amount, &value) || value < 0) return err::kCardAmount;
  paper_->Rule('-');
  paper_->Centre(c.code == "#g" ? "PŁATNOŚĆ KARTĄ" : "ZWROT NA KARTĘ");
  // The entry without a label is printed together with the one before it, joined by a slash.
  static const char* const kLabels[] = {"Kasa",  "Kasjer", "Paragon",  "Kontrahent", "Terminal",
                                        "Karta", "Numer",  "Ważna do", nullptr,      "Kod autoryzacji"};
  for (int i = 0; i < 10; ++i) {
    if (i == 7) {
      paper_->Pair(kLabels[i], paper_->Text(texts[7]) + "/" + paper_->Text(texts[8]));
    } else if (kLabels[i] != nullptr) {
      paper_->Pair(kLabels[i], paper_->Text(texts[i]));
    }
  }
  paper_->Pair("Kwota", Money(value));
  paper_->Rule('-');
  paper_->Blank();
  return kDone;
}

}  // namespace dfsim
