// The one-call receipt step by step against a scripted printer: what goes on
// the wire for each outcome, what the observer sees, and that a closing whose
// verdict never came is not followed by anything, least of all a second
// closing.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/command_frame.h"
#include "support/handle_on_pty.h"
#include "zdf.h"

namespace {

using zdf_test::Framed;
using zdf_test::HandleOnPty;
using zdf_test::Shown;

// Scripts a pty printer's answers, prints a two-item receipt through the handle, and compares the
// received bytes with whole frames joined in the expected order. The ReceiptSteps fixture holds
// the open handle, a valid receipt, a Recorder for the observer's calls and the result. A test
// queues its answers first, in the order the library will ask for them, then prints, and only then
// collects the wire with Settled.
const std::string kEnq = "\x05";
const std::string kHeader = Framed("2$h");
// Amounts are given in hundredths and lose trailing zeros on the wire: the price 350 goes as 3.50,
// the gross 700 as 7.
const std::string kItem1 = Framed("1$lCHLEB\r2\rA/3.50/7/");
const std::string kItem2 = Framed("2$lMLEKO\r1\rB/2.29/2.29/");
// The payment 1000 goes as 10 and the total 929 as 9.29.
const std::string kClosing = Framed("1;1$eKASA\r10/9.29/");
const std::string kCancel = Framed("0$e");
const std::string kStatusQuery = zdf_test::kStatusQueryFrame;

// A receipt that adds up: 2 times 350 is 700, plus 229 makes the total 929, and the payment 1000
// covers it. receipt.items points into this same object, so a copy would still refer to the
// original's array.
struct TwoItems {
  zdf_item items[2] = {{"CHLEB", "2", 'A', 350, 700, 0}, {"MLEKO", "1", 'B', 229, 229, 0}};
  zdf_receipt receipt{};
  TwoItems() {
    receipt.items = items;
    receipt.item_count = 2;
    receipt.closing.number = 1;
    receipt.closing.cashier = "KASA";
    receipt.closing.payment = 1000;
    receipt.closing.total = 929;
  }
};

// Records the observer's calls; stops before stopAt (if it is set).
struct Recorder {
  std::vector<std::string> events;
  // No step is numbered -1, so by default the recorder never asks for a stop.
  int stopStep = -1;
  std::size_t stopItem = 0;

  // Static, because the observer takes plain function pointers; the recorder itself travels as the
  // context. The event is noted before the decision, so a stopped step still appears as "before".
  static int Before(void* context, zdf_step step, size_t item) {
    auto* r = static_cast<Recorder*>(context);
    r->events.push_back("before " + std::to_string(step) + "/" + std::to_string(item));
    // A nonzero return stops the receipt. Step and item must both match, so ZDF_STEP_ITEM with
    // item 1 lets the first item through and stops at the second.
    return step == r->stopStep && item == r->stopItem ? 1 : 0;
  }
  static void After(void* context, zdf_step step, size_t item, int result, int printerError) {
    auto* r = static_cast<Recorder*>(context);
    r->events.push_back("after " + std::to_string(step) + "/" + std::to_string(item) + " " + std::to_string(result) +
                        " " + std::to_string(printerError));
  }
  // The observer carries this recorder's address, so the recorder must stay in place for the whole
  // print call.
  zdf_receipt_observer Observer() { return zdf_receipt_observer{this, &Before, &After}; }
};

class ReceiptSteps : public ::testing::Test {
 protected:
  // The printer answers the first count verdicts "executed".
  void Executed(int count) {
    // Each enquiry uses up one queued answer, so count has to equal the number of commands that
    // are to succeed.
    for (int i = 0; i < count; ++i) printer.peer.Answer(kEnq, "\x64");
  }
  // The fiscal status after the closing: no receipt open, one more on the
  // counter than at the open.
  void Confirmed() { printer.peer.Answer(kStatusQuery, zdf_test::StatusReply(0, 1)); }
  HandleOnPty printer;
  TwoItems r;
  Recorder recorder;
  zdf_receipt_result result{};
};

TEST_F(ReceiptSteps, PrintedWithAVerdictAfterEveryCommand) {
  Executed(4);
  Confirmed();
  zdf_receipt_observer observer = recorder.Observer();
  ASSERT_EQ(zdf_print_receipt_observed(printer.handle, &r.receipt, &observer, &result), ZDF_OK)
      << zdf_error_message(printer.handle);
  EXPECT_EQ(result.outcome, ZDF_RECEIPT_PRINTED);
  std::string wire = printer.Settled();
  // One enquiry follows each command, and the status query comes once, after the closing's
  // verdict.
  EXPECT_EQ(wire, kHeader + kEnq + kItem1 + kEnq + kItem2 + kEnq + kClosing + kEnq + kStatusQuery) << Shown(wire);
  // An event reads step/item, and "after" adds the result and the printer's error number. Items
  // count from 0, so 2/1 is the second item; enquiries and the final status query cause no event.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"before 1/0", "after 1/0 0 0", "before 2/0", "after 2/0 0 0",
                                                       "before 2/1", "after 2/1 0 0", "before 3/0", "after 3/0 0 0"}));
}

TEST_F(ReceiptSteps, StoppedBeforeTheHeaderSendsNothing) {
  recorder.stopStep = ZDF_STEP_HEADER;
  zdf_receipt_observer observer = recorder.Observer();
  EXPECT_EQ(zdf_print_receipt_observed(printer.handle, &r.receipt, &observer, &result), ZDF_E_STOPPED);
  // As no header went out, there is no receipt to cancel and the wire stays empty.
  EXPECT_EQ(result.outcome, ZDF_RECEIPT_NOT_STARTED);
  EXPECT_EQ(printer.Settled(), "");
}

TEST_F(ReceiptSteps, StoppedBeforeAnItemIsCancelled) {
  // Three verdicts: the header, the first item and the cancel.
  Executed(3);
  recorder.stopStep = ZDF_STEP_ITEM;
  recorder.stopItem = 1;
  zdf_receipt_observer observer = recorder.Observer();
  EXPECT_EQ(zdf_print_receipt_observed(printer.handle, &r.receipt, &observer, &result), ZDF_E_STOPPED);
  EXPECT_EQ(result.outcome, ZDF_RECEIPT_INTERRUPTED);
  EXPECT_EQ(result.step, ZDF_STEP_ITEM);
  EXPECT_EQ(result.item, 1u);
  std::string wire = printer.Settled();
  EXPECT_EQ(wire, kHeader + kEnq + kItem1 + kEnq + kCancel + kEnq) << Shown(wire);
  // Step 5 is the cancel, which the observer is told about as well.
  EXPECT_EQ(recorder.events.back(), "after 5/0 0 0");
  EXPECT_NE(std::string(zdf_error_message(printer.handle)).find("the receipt was cancelled"), std::string::npos)
      << zdf_error_message(printer.handle);
}

TEST_F(ReceiptSteps, ARefusedClosingIsCancelled) {
  // The answers follow the order of the questions: three good verdicts for the header and both
  // items, the refusal of the closing, error number 27, and one good verdict for the cancel.
  Executed(3);
  printer.peer.Answer(kEnq, "\x60");
  printer.peer.Answer("\x1BP0#n\x1B\\", Framed("1#N27/"));
  Executed(1);
  EXPECT_EQ(zdf_print_receipt(printer.handle, &r.receipt, &result), ZDF_E_REFUSED);
  EXPECT_EQ(result.outcome, ZDF_RECEIPT_REFUSED);
  EXPECT_EQ(result.step, ZDF_STEP_CLOSING);
  EXPECT_EQ(result.printer_error, 27);
  // The cancel that follows succeeds, yet the handle still reports the error of the refused
  // closing.
  EXPECT_EQ(zdf_printer_error(printer.handle), 27);
  std::string wire = printer.Settled();
  EXPECT_EQ(wire, kHeader + kEnq + kItem1 + kEnq + kItem2 + kEnq + kClosing + kEnq + "\x1BP0#n\x1B\\" + kCancel + kEnq)
      << Shown(wire);
}

TEST_F(ReceiptSteps, TheClosingIsNeverSentTwice) {
  // Every verdict comes but the closing's.
  Executed(3);
  recorder.stopStep = -1;
  zdf_receipt_observer observer = recorder.Observer();
  EXPECT_EQ(zdf_print_receipt_observed(printer.handle, &r.receipt, &observer, &result), ZDF_E_NO_REPLY);
  EXPECT_EQ(result.outcome, ZDF_RECEIPT_UNKNOWN);
  EXPECT_EQ(result.step, ZDF_STEP_CLOSING);
  // Nothing follows the unanswered enquiry: no second closing, no cancel.
  std::string wire = printer.Settled(700);
  EXPECT_EQ(wire, kHeader + kEnq + kItem1 + kEnq + kItem2 + kEnq + kClosing + kEnq) << Shown(wire);
  // The last event is the closing's own failure; a cancel would have added an "after 5/0".
  EXPECT_EQ(recorder.events.back(), "after 3/0 " + std::to_string(ZDF_E_NO_REPLY) + " 0");
}

// What the trace hands the application: every block written and every byte
// read, in order, stamped with the wall clock.
struct Trace {
  std::string written;
  std::string read;
  // One entry for each callback, so its size also serves as the number of calls.
  std::vector<zdf_amount> times;
  static void Record(void* context, zdf_direction direction, zdf_amount timeUs, const unsigned char* bytes,
                     size_t count) {
    auto* t = static_cast<Trace*>(context);
    (direction == ZDF_TRACE_WRITTEN ? t->written : t->read).append(reinterpret_cast<const char*>(bytes), count);
    t->times.push_back(timeUs);
  }
};

TEST_F(ReceiptSteps, TheTraceSeesEveryByteBothWays) {
  Trace trace;
  ASSERT_EQ(zdf_set_trace(printer.handle, &Trace::Record, &trace), ZDF_OK);
  Executed(4);
  Confirmed();
  const auto now =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  ASSERT_EQ(zdf_print_receipt(printer.handle, &r.receipt, &result), ZDF_OK) << zdf_error_message(printer.handle);
  EXPECT_EQ(trace.written, printer.Settled()) << Shown(trace.written);
  // Four verdict bytes, then the status reply that confirms the closing.
  EXPECT_EQ(trace.read, "\x64\x64\x64\x64" + zdf_test::StatusReply(0, 1));
  ASSERT_FALSE(trace.times.empty());
  // The bounds are in microseconds: one second of slack before the start and sixty after it,
  // enough to tell wall-clock time from another unit or epoch.
  EXPECT_GE(trace.times.front(), now - 1000000);
  EXPECT_LE(trace.times.back(), now + 60000000);
  ASSERT_EQ(zdf_set_trace(printer.handle, nullptr, nullptr), ZDF_OK);
  // With the callback removed, a command that still writes to the printer must leave this count as
  // it was.
  const std::size_t before = trace.times.size();
  EXPECT_EQ(zdf_bel(printer.handle), ZDF_OK);
  EXPECT_EQ(trace.times.size(), before);
}

}  // namespace
