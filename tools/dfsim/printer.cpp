/*
 * Takes what the receiver has split off the line and answers as the printer would. Control bytes
 * are answered at once from the current state. A frame passes the check sum, is split into a
 * command and is looked up in a table, whose handler returns kDone or an error number. Every
 * outcome of a frame ends in Verdict, which records it for later status replies, so a new path
 * through OnFrame must end there too.
 */
#include "printer.h"

#include <cstring>

#include "errors.h"
#include "frame_check.h"
#include "frame_reader.h"

namespace dfsim {

namespace {
constexpr std::uint8_t kStatusBase = 0x60;
constexpr std::uint8_t kExecutedBit = 0x04;
constexpr std::uint8_t kTransactionBit = 0x08;
constexpr std::uint8_t kCashierBit = 0x02;
constexpr std::uint8_t kDleOnline = 0x71;
}  // namespace

// The flag marks queries, which a forced refusal neither counts nor hits. A code missing here is
// refused as unknown.
const Printer::Entry Printer::kCommands[] = {
    {"$h", &Printer::Header, false},       {"$l", &Printer::ItemLine, false},
    {"$e", &Printer::Closing, false},      {"$x", &Printer::ExtendedEnd, false},
    {"#g", &Printer::CardSlip, false},     {"#h", &Printer::CardSlip, false},
    {"#r", &Printer::DailyReport, false},  {"#o", &Printer::PeriodicReport, false},
    {"#k", &Printer::ShiftReport, false},  {"#f", &Printer::ExtendedShiftReport, false},
    {"#b", &Printer::LineReport, false},   {"#p", &Printer::Login, false},
    {"#q", &Printer::Logout, false},       {"#i", &Printer::CashIn, false},
    {"#d", &Printer::CashOut, false},      {"#t", &Printer::CashStatus, false},
    {"#z", &Printer::StoreCash, false},    {"#w", &Printer::Packaging, false},
    {"$f", &Printer::SetHeader, false},    {"$p", &Printer::SetRates, false},
    {"$c", &Printer::SetClock, false},     {"$t", &Printer::SetServiceClock, false},
    {"$n", &Printer::SetTaxNumber, false}, {"$u", &Printer::SetServiceTexts, false},
    {"#l", &Printer::Feed, false},         {"$d", &Printer::Display, false},
    {"#x", &Printer::DrawerMode, false},   {"#e", &Printer::ErrorMode, false},
    {"#c", &Printer::ClockQuery, true},    {"#v", &Printer::IdentityQuery, true},
    {"#s", &Printer::StatusQuery, true},   {"#n", &Printer::ErrorNumberQuery, true},
};

// The four rates are 23%, 8%, 5% and 0% for letters A to D; the remaining letters have no entry
// until rates_ grows.
Printer::Printer(const PrinterSetup& setup, Paper* paper) : setup_(setup), paper_(paper), rates_{2300, 800, 500, 0} {
  if (setup_.clockGiven) clock_.Set(setup_.clock);
}

// After an executed command with a receipt open and no cashier the byte is 0x60 + 0x04 + 0x08 =
// 0x6C.
std::uint8_t Printer::StatusByte() const {
  std::uint8_t status = kStatusBase;
  if (executed_) status |= kExecutedBit;
  if (inTransaction_) status |= kTransactionBit;
  if (!cashier_.empty()) status |= kCashierBit;
  return status;
}

void Printer::OnControl(std::uint8_t byte, Replies* out) {
  if (byte == kEnq) {
    out->push_back(ReplyPart{ReplyPart::kByte, std::string(1, static_cast<char>(StatusByte())), false});
  } else if (byte == kDle) {
    out->push_back(ReplyPart{ReplyPart::kByte, std::string(1, static_cast<char>(kDleOnline)), false});
  }
  // BEL rings and CAN has already thrown away a half-received frame: neither answers.
}

// Going through Verdict makes the next ENQ show a command that was not executed, just as for a
// refused frame.
void Printer::OnOverflow(Replies* out) { Verdict(err::kBufferOverflow, out); }

void Printer::OnFrame(const std::string& body, Replies* out) {
  CheckedFrame frame = CheckFrame(body);
  if (!frame.sumOk) {
    Verdict(err::kBadCheckSum, out);
    return;
  }
  Command command;
  if (!SplitCommand(frame.payload, &command)) {
    Verdict(err::kUnknownCommand, out);
    return;
  }
  for (const Entry& entry : kCommands) {
    if (command.code != entry.code) continue;
    // The countdown moves only for known commands that are not queries, and only while a refusal
    // is armed. With a count of 1 the first command sees 1 and passes, the second sees 0 and is
    // refused.
    if (!entry.query && refuseNext_ >= 0 && refuseAfter_-- <= 0) {
      int forced = refuseNext_;
      // Disarmed before the verdict, so one request refuses one command.
      refuseNext_ = -1;
      Verdict(forced, out);
      return;
    }
    // The handler runs before Verdict, so its own replies come first in out and the refusal frame
    // shows the state it left.
    Verdict((this->*entry.handler)(command, out), out);
    return;
  }
  Verdict(err::kUnknownCommand, out);
}

void Printer::Verdict(int error, Replies* out) {
  paper_->Flush();
  executed_ = error == kDone;
  if (executed_) return;
  // Reached only on a refusal, so a later success leaves the last error number in place.
  lastError_ = error;
  // In the modes that report errors the printer tells of each refusal unasked.
  if (errorMode_ >= 2) out->push_back(ReplyPart{ReplyPart::kFrame, StatusFrame(error, false), true});
}

std::string Printer::StatusFrame(int number, bool executed) const {
  // Error 18 with a receipt open gives "18#Z10".
  return std::to_string(number) + "#Z" + (inTransaction_ ? '1' : '0') + (executed ? '1' : '0');
}

bool Printer::TotalsZero() const {
  for (long long t : totals_) {
    if (t != 0) return false;
  }
  return true;
}

}  // namespace dfsim
