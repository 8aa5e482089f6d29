// The simulated printer: what it holds (transaction, rates, totals, cash,
// cashier, clock, header, display, error mode), the verdict on each command
// and the replies to the queries.
#ifndef DFSIM_PRINTER_H
#define DFSIM_PRINTER_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fields.h"
#include "paper.h"
#include "printer_clock.h"

namespace dfsim {

// What goes back to the till: single bytes (the answers to ENQ and DLE) and
// frames, which the link frames as ESC 'P' body [check sum] ESC '\'.
struct ReplyPart {
  enum Kind { kByte, kFrame };
  Kind kind = kFrame;
  std::string body;
  bool withSum = false;
};
using Replies = std::vector<ReplyPart>;

constexpr int kDone = -1;  // a handler's verdict when the command was executed
constexpr int kRates = 7;  // rate letters A to G

struct PrinterSetup {
  std::string identity1 = "DFSIM";
  std::string identity2 = "1.0";
  std::string uniqueNumber = "ZDF00000001";
  std::string header = "ZORBIKDF\rSKLEP TESTOWY";  // CR between lines, Windows-1250
  bool clockGiven = false;
  DateTime clock;
};

struct Item {
  std::string name;
  std::string quantity;
  int rate = 0;  // 0 for A
  long long price = 0, gross = 0, discount = 0;
};

struct DailyRecord {
  int dateKey = 0;
  std::array<long long, kRates> totals{};
  long long receipts = 0;
};

class Printer {
 public:
  Printer(const PrinterSetup& setup, Paper* paper);

  void OnControl(std::uint8_t byte, Replies* out);
  // A frame body as received, check sum included.
  void OnFrame(const std::string& body, Replies* out);
  // A frame longer than the receiver holds.
  void OnOverflow(Replies* out);
  // After `after` more commands (queries are not counted), the next one is
  // refused with this error number.
  void RefuseNext(int errorNumber, int after) {
    refuseNext_ = errorNumber;
    refuseAfter_ = after;
  }

 private:
  using Handler = int (Printer::*)(const Command&, Replies*);
  struct Entry {
    const char* code;
    Handler handler;
    bool query;
  };
  static const Entry kCommands[];

  void Verdict(int error, Replies* out);
  std::uint8_t StatusByte() const;

  // receipts.cpp
  int Header(const Command& c, Replies* out);
  int ItemLine(const Command& c, Replies* out);
  int Closing(const Command& c, Replies* out);
  int ExtendedEnd(const Command& c, Replies* out);
  int CardSlip(const Command& c, Replies* out);
  int FinishReceipt(const std::string& code, const std::vector<std::string>& lines, long long total, long long discount,
                    long long cash, const std::vector<long long>& otherPayments);
  long long ItemsValue() const;
  void PrintReceiptTop();
  // reports.cpp
  int DailyReport(const Command& c, Replies* out);
  int PeriodicReport(const Command& c, Replies* out);
  int ShiftReport(const Command& c, Replies* out);
  int ExtendedShiftReport(const Command& c, Replies* out);
  int LineReport(const Command& c, Replies* out);
  // cash.cpp
  int Login(const Command& c, Replies* out);
  int Logout(const Command& c, Replies* out);
  int CashIn(const Command& c, Replies* out);
  int CashOut(const Command& c, Replies* out);
  int CashStatus(const Command& c, Replies* out);
  int StoreCash(const Command& c, Replies* out);
  int Packaging(const Command& c, Replies* out);
  // settings.cpp
  int SetHeader(const Command& c, Replies* out);
  int SetRates(const Command& c, Replies* out);
  int SetClock(const Command& c, Replies* out);
  int SetServiceClock(const Command& c, Replies* out);
  int SetTaxNumber(const Command& c, Replies* out);
  int SetServiceTexts(const Command& c, Replies* out);
  int Feed(const Command& c, Replies* out);
  int Display(const Command& c, Replies* out);
  int DrawerMode(const Command& c, Replies* out);
  int ErrorMode(const Command& c, Replies* out);
  int ApplyClock(const DateTime& t);
  // queries.cpp
  int ClockQuery(const Command& c, Replies* out);
  int IdentityQuery(const Command& c, Replies* out);
  int StatusQuery(const Command& c, Replies* out);
  int ErrorNumberQuery(const Command& c, Replies* out);
  std::string StatusFrame(int number, bool executed) const;

  bool TotalsZero() const;
  void PrintTotalsBlock(const std::array<long long, kRates>& totals);

  PrinterSetup setup_;
  Paper* paper_;
  PrinterClock clock_;

  bool executed_ = true;
  int lastError_ = 0;
  int refuseNext_ = -1;
  int refuseAfter_ = 0;
  int errorMode_ = 0;

  // The open receipt.
  bool inTransaction_ = false;
  long long announcedItems_ = 0;
  std::vector<Item> items_;
  bool lineReportOpen_ = false;

  std::vector<long long> rates_;  // hundredths of a percent; 100.00 or more marks a rate inactive
  std::array<long long, kRates> totals_{};
  long long receiptCounter_ = 0;
  long long receiptsToday_ = 0;
  long long cash_ = 0;
  std::string cashier_;
  std::string cashierNumber_;
  std::string taxNumber_;
  std::string display_;
  bool drawerMode_ = false;
  int lastReportDate_ = 0;
  std::vector<DailyRecord> dailyRecords_;
};

}  // namespace dfsim

#endif
