// A closing whose verdict says "executed" is printed only when the fiscal
// status read after it agrees: against a scripted printer, every answer that
// status can give, what the call reports for it and what it sends after it;
// the same for the step-by-step closing with verdicts on; and the observer
// stopping the cancel that follows a refusal or a closing not taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/command_frame.h"
#include "support/handle_on_pty.h"
#include "zdf.h"

namespace {

using zdf_test::Framed;
using zdf_test::HandleOnPty;
using zdf_test::Shown;
using zdf_test::StatusReply;

const std::string kEnq = "\x05";
const std::string kExecuted = "\x64";
const std::string kHeader = Framed("1$h");
const std::string kItem = Framed("1$lCHLEB\r2\rA/3.50/7/");
const std::string kClosing = Framed("1;1$eKASA\r10/7/");
const std::string kCancel = Framed("0$e");
const std::string kStatusQuery = zdf_test::kStatusQueryFrame;
const std::string kErrorQuery = "\x1BP0#n\x1B\\";
const std::string kThroughClosing = kHeader + kEnq + kItem + kEnq + kClosing + kEnq;

struct OneItem {
  zdf_item item{"CHLEB", "2", 'A', 350, 700, 0};
  zdf_receipt receipt{};
  OneItem() {
    receipt.items = &item;
    receipt.item_count = 1;
    receipt.closing.number = 1;
    receipt.closing.cashier = "KASA";
    receipt.closing.payment = 1000;
    receipt.closing.total = 700;
  }
};

// The observer's closing reports, and a stop before the cancel when asked.
struct Watch {
  bool stopCancel = false;
  std::vector<int> closingResults;
  static int Before(void* context, zdf_step step, size_t) {
    return step == ZDF_STEP_CANCEL && static_cast<Watch*>(context)->stopCancel ? 1 : 0;
  }
  static void After(void* context, zdf_step step, size_t, int result, int) {
    if (step == ZDF_STEP_CLOSING) static_cast<Watch*>(context)->closingResults.push_back(result);
  }
};

// The status the printer gives after the closing (its counter was 0 at the
// open), and what the receipt then is.
struct Case {
  const char* name;
  std::string status;  // "" for no answer
  int code;
  zdf_outcome outcome;
  std::string after;  // what is written after the status query
  const char* said;   // part of the message
};

TEST(ClosingConfirmation, TheFiscalStatusDecidesWhetherTheClosingWasTaken) {
  const Case cases[] = {
      {"counter moved by one", StatusReply(0, 1), ZDF_OK, ZDF_RECEIPT_PRINTED, "", ""},
      {"still open", StatusReply(1, 0), ZDF_E_NOT_TAKEN, ZDF_RECEIPT_NOT_TAKEN, kCancel + kEnq,
       "shows the receipt still open: the closing was not taken and nothing was printed; the receipt was cancelled"},
      {"closed, counter unchanged", StatusReply(0, 0), ZDF_E_NOT_TAKEN, ZDF_RECEIPT_NOT_TAKEN, "",
       "its receipt counter is still 0: the closing was not taken and nothing was printed; no receipt is open"},
      {"counter moved by two", StatusReply(0, 2), ZDF_E_IN_DOUBT, ZDF_RECEIPT_UNKNOWN, "",
       "went from 0 to 2, not by one"},
      {"no answer", "", ZDF_E_NO_REPLY, ZDF_RECEIPT_UNKNOWN, "",
       "the fiscal status that would confirm it could not be read; the closing was written, its outcome is unknown"},
      {"no status", "\x1BP0#X\x1B\\", ZDF_E_MALFORMED_REPLY, ZDF_RECEIPT_UNKNOWN, "", "expected the status field 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandleOnPty printer;
    OneItem r;
    for (int i = 0; i < 3; ++i) printer.peer.Answer(kEnq, kExecuted);
    if (!c.status.empty()) printer.peer.Answer(kStatusQuery, c.status);
    printer.peer.Answer(kEnq, kExecuted);  // the cancel's verdict, where one is sent
    Watch watch;
    zdf_receipt_observer observer{&watch, &Watch::Before, &Watch::After};
    zdf_receipt_result result{};
    EXPECT_EQ(zdf_print_receipt_observed(printer.handle, &r.receipt, &observer, &result), c.code)
        << zdf_error_message(printer.handle);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.step, c.code == ZDF_OK ? ZDF_STEP_CHECK : ZDF_STEP_CLOSING);
    EXPECT_EQ(watch.closingResults, std::vector<int>{c.code});
    const std::string wire = printer.Settled(c.status.empty() ? 400 : 40);
    EXPECT_EQ(wire, kThroughClosing + kStatusQuery + c.after) << Shown(wire);
    EXPECT_NE(std::string(zdf_error_message(printer.handle)).find(c.said), std::string::npos)
        << zdf_error_message(printer.handle);
  }
}

TEST(ClosingConfirmation, WithoutAStandingCounterOnlyTheOpenReceiptTells) {
  // A BEL after the open: the counter read at the open may no longer hold.
  for (int open : {0, 1}) {
    SCOPED_TRACE(open);
    HandleOnPty printer;
    ASSERT_EQ(zdf_bel(printer.handle), ZDF_OK);
    for (int i = 0; i < 3; ++i) printer.peer.Answer(kEnq, kExecuted);
    printer.peer.Answer(kStatusQuery, StatusReply(open, 0));
    printer.peer.Answer(kEnq, kExecuted);
    OneItem r;
    zdf_receipt_result result{};
    EXPECT_EQ(zdf_print_receipt(printer.handle, &r.receipt, &result), open ? ZDF_E_NOT_TAKEN : ZDF_OK)
        << zdf_error_message(printer.handle);
    EXPECT_EQ(result.outcome, open ? ZDF_RECEIPT_NOT_TAKEN : ZDF_RECEIPT_PRINTED);
  }
}

TEST(ClosingConfirmation, AFiscalStatusQueryBeforeTheReceiptGivesTheCounter) {
  HandleOnPty printer;
  ASSERT_EQ(zdf_bel(printer.handle), ZDF_OK);
  printer.peer.Answer(kStatusQuery, StatusReply(0, 41));
  zdf_fiscal_status status{};
  ASSERT_EQ(zdf_fiscal_status_query(printer.handle, &status), ZDF_OK) << zdf_error_message(printer.handle);
  for (int i = 0; i < 3; ++i) printer.peer.Answer(kEnq, kExecuted);
  printer.peer.Answer(kStatusQuery, StatusReply(0, 41));
  OneItem r;
  zdf_receipt_result result{};
  EXPECT_EQ(zdf_print_receipt(printer.handle, &r.receipt, &result), ZDF_E_NOT_TAKEN);
  EXPECT_EQ(result.outcome, ZDF_RECEIPT_NOT_TAKEN);
  // The status after a receipt gives the next one its counter.
  for (int i = 0; i < 3; ++i) printer.peer.Answer(kEnq, kExecuted);
  printer.peer.Answer(kStatusQuery, StatusReply(0, 42));
  EXPECT_EQ(zdf_print_receipt(printer.handle, &r.receipt, &result), ZDF_OK) << zdf_error_message(printer.handle);
  for (int i = 0; i < 3; ++i) printer.peer.Answer(kEnq, kExecuted);
  printer.peer.Answer(kStatusQuery, StatusReply(0, 42));
  EXPECT_EQ(zdf_print_receipt(printer.handle, &r.receipt, &result), ZDF_E_NOT_TAKEN);
}

TEST(ClosingConfirmation, StepByStepWithVerdicts) {
  HandleOnPty printer;
  ASSERT_EQ(zdf_set_verdicts(printer.handle, 1), ZDF_OK);
  OneItem r;
  struct {
    std::string status;
    int code;
  } cases[] = {{StatusReply(0, 1), ZDF_OK}, {StatusReply(1, 1), ZDF_E_NOT_TAKEN}, {StatusReply(0, 1), ZDF_E_NOT_TAKEN}};
  // Each header finds the counter of the status before it standing: the
  // open's 0 for the first, then 1 from each closing's status.
  for (const auto& c : cases) {
    SCOPED_TRACE(Shown(c.status));
    printer.peer.ClearReceived();
    for (int i = 0; i < 3; ++i) printer.peer.Answer(kEnq, kExecuted);
    printer.peer.Answer(kStatusQuery, c.status);
    ASSERT_EQ(zdf_receipt_begin(printer.handle, 1, nullptr, 0), ZDF_OK) << zdf_error_message(printer.handle);
    ASSERT_EQ(zdf_receipt_item(printer.handle, 1, &r.item), ZDF_OK) << zdf_error_message(printer.handle);
    EXPECT_EQ(zdf_receipt_close(printer.handle, &r.receipt.closing), c.code) << zdf_error_message(printer.handle);
    // Nothing is cancelled behind the caller's back.
    const std::string wire = printer.Settled();
    EXPECT_EQ(wire, kThroughClosing + kStatusQuery) << Shown(wire);
  }
  // Without verdicts the closing is done once written, as before.
  ASSERT_EQ(zdf_set_verdicts(printer.handle, 0), ZDF_OK);
  printer.peer.ClearReceived();
  EXPECT_EQ(zdf_receipt_close(printer.handle, &r.receipt.closing), ZDF_OK);
  EXPECT_EQ(printer.Settled(), kClosing);
}

TEST(ClosingConfirmation, AStoppedCancelLeavesTheReceiptOpenAndSaysSo) {
  // After a closing not taken, and after a refused item.
  for (bool refused : {false, true}) {
    SCOPED_TRACE(refused);
    HandleOnPty printer;
    OneItem r;
    printer.peer.Answer(kEnq, kExecuted);
    if (refused) {
      printer.peer.Answer(kEnq, "\x60");
      printer.peer.Answer(kErrorQuery, Framed("1#N20/"));
    } else {
      printer.peer.Answer(kEnq, kExecuted);
      printer.peer.Answer(kEnq, kExecuted);
      printer.peer.Answer(kStatusQuery, StatusReply(1, 0));
    }
    Watch watch;
    watch.stopCancel = true;
    zdf_receipt_observer observer{&watch, &Watch::Before, &Watch::After};
    zdf_receipt_result result{};
    EXPECT_EQ(zdf_print_receipt_observed(printer.handle, &r.receipt, &observer, &result), ZDF_E_STOPPED);
    EXPECT_EQ(result.outcome, refused ? ZDF_RECEIPT_REFUSED : ZDF_RECEIPT_NOT_TAKEN);
    EXPECT_EQ(result.step, ZDF_STEP_CANCEL);
    EXPECT_EQ(result.printer_error, refused ? 20 : 0);
    const std::string wire = printer.Settled();
    EXPECT_EQ(wire, refused ? kHeader + kEnq + kItem + kEnq + kErrorQuery : kThroughClosing + kStatusQuery)
        << Shown(wire);
    const std::string message = zdf_error_message(printer.handle);
    EXPECT_NE(message.find(refused ? "the printer refused \"$l\" (item line 1): error 20" : "still open"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("; the receipt observer stopped the cancel: the receipt is left open on the printer"),
              std::string::npos)
        << message;
  }
}

TEST(ClosingConfirmation, AFailedCancelLeavesTheStepAtTheCancel) {
  HandleOnPty printer;
  OneItem r;
  printer.peer.Answer(kEnq, kExecuted);
  printer.peer.Answer(kEnq, "\x60");
  printer.peer.Answer(kErrorQuery, Framed("1#N20/"));
  // The cancel's verdict never comes.
  zdf_receipt_result result{};
  EXPECT_EQ(zdf_print_receipt(printer.handle, &r.receipt, &result), ZDF_E_REFUSED);
  EXPECT_EQ(result.outcome, ZDF_RECEIPT_REFUSED);
  EXPECT_EQ(result.step, ZDF_STEP_CANCEL);
  EXPECT_EQ(result.printer_error, 20);
  EXPECT_NE(std::string(zdf_error_message(printer.handle)).find("the receipt was not cancelled, it is left open"),
            std::string::npos)
      << zdf_error_message(printer.handle);
}

}  // namespace
