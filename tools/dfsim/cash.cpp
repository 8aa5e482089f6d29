// The cashier and the cash in the till.
#include "errors.h"
#include "printer.h"

namespace dfsim {
namespace {
// In hundredths, the unit ParseAmount yields: 999999999.99.
constexpr long long kMaxCash = 99999999999LL;

// The one amount field of "#i", "#d" and "#z": kDone with *amount set, or the
// refusal.
int ReadCashAmount(const std::string& rest, long long* amount) {
  FieldReader fields(rest);
  std::string field;
  // A missing '/' or anything after it counts as a wrong number of parameters; a malformed or
  // negative amount gets the other refusal.
  if (!fields.Slashed(&field) || !fields.AtEnd()) return err::kParameterCount;
  if (!ParseAmount(field, amount) || *amount < 0) return err::kAmountOrText;
  return kDone;
}
}  // namespace

// All checks come before the first assignment, so a refused login leaves the previous cashier in
// place, while an accepted one replaces him without a logout. The number may be empty, the name
// may not.
int Printer::Login(const Command& c, Replies*) {
  if (c.numbers.size() != 1) return err::kParameterCount;
  FieldReader fields(c.rest);
  std::string name, number;
  if (!fields.Text(&name) || !fields.Text(&number) || !fields.AtEnd()) return err::kParameterCount;
  if (name.empty() || name.size() > 32 || number.size() > 8) return err::kCodeOrLines;
  if (inTransaction_) return err::kData;
  cashier_ = name;
  cashierNumber_ = number;
  paper_->Pair("Logowanie kasjera", paper_->Text(name) + (number.empty() ? "" : " " + paper_->Text(number)));
  return kDone;
}

// Both fields must be present but may be empty, and they are not compared with the cashier logged
// in. The paper shows the stored name, so it has to be printed before it is cleared.
int Printer::Logout(const Command& c, Replies*) {
  if (c.numbers.size() != 1) return err::kParameterCount;
  FieldReader fields(c.rest);
  std::string name, number;
  if (!fields.Text(&name) || !fields.Text(&number) || !fields.AtEnd()) return err::kParameterCount;
  if (name.size() > 32 || number.size() > 8) return err::kCodeOrLines;
  if (inTransaction_) return err::kData;
  paper_->Pair("Wylogowanie kasjera", paper_->Text(cashier_));
  cashier_.clear();
  cashierNumber_.clear();
  return kDone;
}

int Printer::CashIn(const Command& c, Replies*) {
  if (c.numbers.size() != 1) return err::kParameterCount;
  long long amount = 0;
  int verdict = ReadCashAmount(c.rest, &amount);
  if (verdict != kDone) return verdict;
  if (inTransaction_) return err::kData;
  // Tested before cash_ changes. ParseAmount takes at most 11 whole digits, so the addition itself
  // stays far inside long long.
  if (cash_ + amount > kMaxCash) return err::kAddOverflow;
  cash_ += amount;
  paper_->Pair("Wpłata do kasy", Money(amount));
  paper_->Pair("Stan kasy", Money(cash_));
  return kDone;
}

int Printer::CashOut(const Command& c, Replies*) {
  if (c.numbers.size() != 1) return err::kParameterCount;
  long long amount = 0;
  int verdict = ReadCashAmount(c.rest, &amount);
  if (verdict != kDone) return verdict;
  if (inTransaction_) return err::kData;
  // An amount equal to cash_ passes and leaves the till at zero.
  if (amount > cash_) return err::kBelowZero;
  cash_ -= amount;
  paper_->Pair("Wypłata z kasy", Money(amount));
  paper_->Pair("Stan kasy", Money(cash_));
  return kDone;
}

// Only reads cash_, so unlike the commands that change it this one also works inside a
// transaction.
int Printer::CashStatus(const Command& c, Replies*) {
  if (c.numbers.size() != 1 || !c.rest.empty()) return err::kParameterCount;
  paper_->Pair("Stan kasy", Money(cash_));
  return kDone;
}

// "#z" puts the cash in the till at the amount given.
int Printer::StoreCash(const Command& c, Replies*) {
  if (!c.numbers.empty()) return err::kParameterCount;
  long long amount = 0;
  int verdict = ReadCashAmount(c.rest, &amount);
  if (verdict != kDone) return verdict;
  // The limit is tested ahead of the transaction, the reverse of CashIn: an oversized amount sent
  // inside a transaction gets kAddOverflow here and kData there.
  if (amount > kMaxCash) return err::kAddOverflow;
  if (inTransaction_) return err::kData;
  cash_ = amount;
  paper_->Pair("Stan kasy ustawiony", Money(cash_));
  return kDone;
}

// Prints a line and touches neither cash_ nor the transaction, so it is accepted while one is
// open.
int Printer::Packaging(const Command& c, Replies*) {
  if (c.numbers.size() != 1) return err::kParameterCount;
  FieldReader fields(c.rest);
  std::string text;
  if (!fields.Text(&text) || !fields.AtEnd()) return err::kParameterCount;
  if (text.size() > 20) return err::kAmountOrText;
  paper_->Pair("Opakowanie", paper_->Text(text));
  return kDone;
}

}  // namespace dfsim
