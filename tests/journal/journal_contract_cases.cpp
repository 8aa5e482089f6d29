// The journal's promise, against dfsim, whichever backend keeps it: a
// receipt asked for twice under one key is printed at most once, whatever
// stopped the first attempt, and one that the printer kept nothing of can
// still be printed.  Each backend's test program instantiates these cases.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "journal_backend.h"
#include "faulty_line.h"
#include "journal_fixture.h"

namespace journal_test {

using dfsim_test::DfsimProcess;


// Silence on the second call is proved by the byte count: dfsim has received exactly as much after
// it as before, so not even a status query went out. The paper count alone would not show that.
TEST_P(JournalContract, TheSameKeyTwicePrintsOnceAndTheSecondCallSendsNothing) {
  DfsimProcess sim({"--tcp", "0"});
  zdf_printer* printer = OpenPrinter(sim);
  zdf_journal* journal = OpenJournal(location());
  SampleReceipt sample;
  zdf_receipt_result result{};
  // Starts at a value that is neither answer, so the 0 checked below must have been written by the
  // call.
  int already = -1;
  ASSERT_EQ(zdf_print_receipt_once(printer, journal, "order-17", &sample.receipt, &result, &already), ZDF_OK)
      << zdf_journal_message(journal);
  EXPECT_EQ(already, 0);
  std::size_t sent = sim.Received().size();

  ASSERT_EQ(zdf_print_receipt_once(printer, journal, "order-17", &sample.receipt, &result, &already), ZDF_OK);
  EXPECT_EQ(already, 1);
  EXPECT_EQ(result.outcome, ZDF_RECEIPT_PRINTED);
  EXPECT_EQ(sim.Received().size(), sent);
  EXPECT_EQ(PrintedReceipts(sim), 1);

  Shown shown = Show(journal, "order-17");
  EXPECT_EQ(shown.state, ZDF_JOURNAL_PRINTED);
  EXPECT_EQ(shown.printer, std::string("127.0.0.1:") + std::to_string(sim.TcpPort()));
  EXPECT_NE(shown.statusBefore.find("#X"), std::string::npos) << shown.statusBefore;
  // Header, two items, closing: each written and then judged.
  ASSERT_EQ(shown.steps.size(), 8u);
  const zdf_step expected[] = {ZDF_STEP_HEADER, ZDF_STEP_ITEM, ZDF_STEP_ITEM, ZDF_STEP_CLOSING};
  for (std::size_t i = 0; i < shown.steps.size(); ++i) {
    // Two entries per step: i / 2 picks the step and i % 2 tells written (0) from judged (1).
    // Entry 5, for example, is expected[2], the second item, with its verdict.
    EXPECT_EQ(shown.steps[i].step, expected[i / 2]) << i;
    EXPECT_EQ(shown.steps[i].verdict, static_cast<int>(i % 2)) << i;
    EXPECT_EQ(shown.steps[i].result, ZDF_OK) << i;
  }
  // Entry 4 is the written half of expected[2], the second item, and items are counted from 0.
  EXPECT_EQ(shown.steps[4].item, 1u);
  zdf_journal_close(journal);
  zdf_close(printer);
}

// A key stays bound to the receipt it was first used for. The second call brings different
// contents under the same key and must be refused before any byte goes to the printer, with the
// key named in the message.
TEST_P(JournalContract, AKeyUsedForADifferentReceiptIsRefusedByName) {
  DfsimProcess sim({"--tcp", "0"});
  zdf_printer* printer = OpenPrinter(sim);
  zdf_journal* journal = OpenJournal(location());
  SampleReceipt first, other("BUŁKA");
  // The result and the already flag are both optional; NULL is passed where the test does not need
  // them.
  ASSERT_EQ(zdf_print_receipt_once(printer, journal, "K-1", &first.receipt, nullptr, nullptr), ZDF_OK);
  std::size_t sent = sim.Received().size();
  EXPECT_EQ(zdf_print_receipt_once(printer, journal, "K-1", &other.receipt, nullptr, nullptr), ZDF_E_KEY_CONFLICT);
  EXPECT_NE(std::string(zdf_journal_message(journal)).find("K-1"), std::string::npos);
  EXPECT_EQ(sim.Received().size(), sent);
  EXPECT_EQ(PrintedReceipts(sim), 1);
  zdf_journal_close(journal);
  zdf_close(printer);
}

TEST_P(JournalContract, ARefusedReceiptMayBePrintedAgain) {
  // The header and the first item go through; the second item is refused.
  DfsimProcess sim({"--tcp", "0", "--refuse-next", "18,2"});
  zdf_printer* printer = OpenPrinter(sim);
  zdf_journal* journal = OpenJournal(location());
  SampleReceipt sample;
  zdf_receipt_result result{};
  EXPECT_EQ(zdf_print_receipt_once(printer, journal, "R-1", &sample.receipt, &result, nullptr), ZDF_E_REFUSED);
  EXPECT_EQ(result.outcome, ZDF_RECEIPT_REFUSED);
  // The same 18 that was given to --refuse-next, carried through to the caller.
  EXPECT_EQ(result.printer_error, 18);
  EXPECT_EQ(Show(journal, "R-1").state, ZDF_JOURNAL_REFUSED);
  EXPECT_EQ(PrintedReceipts(sim), 0);

  // A refused receipt left nothing on the paper, so the same key prints at once, with no resolve
  // in between as a doubt would need.
  ASSERT_EQ(zdf_print_receipt_once(printer, journal, "R-1", &sample.receipt, &result, nullptr), ZDF_OK)
      << zdf_journal_message(journal);
  EXPECT_EQ(PrintedReceipts(sim), 1);
  zdf_journal_close(journal);
  zdf_close(printer);
}

TEST_P(JournalContract, ALostVerdictLeavesTheKeyInDoubtUntilResolved) {
  // The offset just past the closing in a reference run of the sample. Cutting the link there lets
  // the printer take the whole closing and print, while its verdict never gets back. It holds only
  // while this exchange sends the same bytes as the reference.
  std::size_t closingEnd = ClosingEnd(ReferenceExchange().bytes);
  DfsimProcess sim({"--tcp", "0", "--close-after", std::to_string(closingEnd)});
  zdf_printer* printer = OpenPrinter(sim);
  zdf_journal* journal = OpenJournal(location());
  SampleReceipt sample;
  zdf_receipt_result result{};
  EXPECT_NE(zdf_print_receipt_once(printer, journal, "U-1", &sample.receipt, &result, nullptr), ZDF_OK);
  EXPECT_EQ(result.outcome, ZDF_RECEIPT_UNKNOWN);
  EXPECT_EQ(Show(journal, "U-1").state, ZDF_JOURNAL_UNKNOWN);
  // The rest of the test plays an operator who finds the receipt on the paper, so it makes no
  // sense to go on without one.
  ASSERT_EQ(PrintedReceipts(sim), 1);

  // Asked again, even over a link that works again: in doubt, nothing sent.
  zdf_close(printer);
  printer = OpenPrinter(sim);
  std::size_t sent = sim.Received().size();
  EXPECT_EQ(zdf_print_receipt_once(printer, journal, "U-1", &sample.receipt, &result, nullptr), ZDF_E_IN_DOUBT);
  EXPECT_EQ(sim.Received().size(), sent);

  // The operator looks, from a journal handle of their own (another
  // process, another machine), finds the receipt on the paper and says so.
  zdf_journal* operatorJournal = OpenJournal(location());
  // The look stores the printer's status under the key, where the other handle reads it back. The
  // resolve after it settles the doubt, with 1 for a receipt found on the paper.
  ASSERT_EQ(zdf_journal_look(operatorJournal, printer, "U-1"), ZDF_OK) << zdf_journal_message(operatorJournal);
  EXPECT_NE(Show(journal, "U-1").statusLooked.find("#X"), std::string::npos);
  ASSERT_EQ(zdf_journal_resolve(operatorJournal, "U-1", 1), ZDF_OK);
  EXPECT_EQ(zdf_journal_resolve(operatorJournal, "nobody", 1), ZDF_E_NO_SUCH_KEY);
  zdf_journal_close(operatorJournal);
  // Starts at 0, so the 1 below shows that the call recognised the key as printed by the
  // operator's word, not by a verdict from the printer.
  int already = 0;
  EXPECT_EQ(zdf_print_receipt_once(printer, journal, "U-1", &sample.receipt, &result, &already), ZDF_OK);
  EXPECT_EQ(already, 1);
  EXPECT_EQ(PrintedReceipts(sim), 1);
  EXPECT_EQ(zdf_journal_resolve(journal, "U-1", 0), ZDF_E_ARGUMENT) << "a printed receipt is not in doubt";
  zdf_journal_close(journal);
  zdf_close(printer);
}

TEST_P(JournalContract, AReceiptResolvedAsNotPrintedIsPrintedOnTheNextCall) {
  std::size_t closingEnd = ClosingEnd(ReferenceExchange().bytes);
  // Closed one byte before the closing's end: the printer never got it whole.
  DfsimProcess sim({"--tcp", "0", "--close-after", std::to_string(closingEnd - 1)});
  zdf_printer* printer = OpenPrinter(sim);
  zdf_journal* journal = OpenJournal(location());
  SampleReceipt sample;
  zdf_receipt_result result{};
  EXPECT_NE(zdf_print_receipt_once(printer, journal, "N-1", &sample.receipt, &result, nullptr), ZDF_OK);
  ASSERT_EQ(PrintedReceipts(sim), 0);
  zdf_close(printer);
  printer = OpenPrinter(sim);
  // Either outcome is accepted here. If the call could not tell, the key is in doubt and must be
  // resolved with 0, not printed; otherwise it must already be printable. Both paths meet at the
  // print below.
  if (result.outcome == ZDF_RECEIPT_UNKNOWN) {
    EXPECT_EQ(zdf_print_receipt_once(printer, journal, "N-1", &sample.receipt, &result, nullptr), ZDF_E_IN_DOUBT);
    ASSERT_EQ(zdf_journal_resolve(journal, "N-1", 0), ZDF_OK);
  }
  ASSERT_EQ(zdf_print_receipt_once(printer, journal, "N-1", &sample.receipt, &result, nullptr), ZDF_OK)
      << zdf_journal_message(journal);
  EXPECT_EQ(PrintedReceipts(sim), 1);
  zdf_journal_close(journal);
  zdf_close(printer);
}

// Each process has its own printer, so a second copy would show up on the other paper and in the
// sum of the two. The 9600 baud limit slows the receipts down, giving the two attempts time to
// overlap.
TEST_P(JournalContract, TwoProcessesWithOneJournalAndTheSameKeyPrintOneReceipt) {
  DfsimProcess first({"--tcp", "0", "--baud", "9600"}), second({"--tcp", "0", "--baud", "9600"});
  zdf_journal_close(OpenJournal(location()));  // both children find the schema made
  // A starting gate: no byte is ever written to the pipe. Both children block in read until the
  // last write end is closed, then see end of file together.
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> children;
  for (const DfsimProcess* sim : {&first, &second}) {
    children.push_back(StartChild([&] {
      zdf_printer* printer = OpenPrinter(*sim);
      zdf_journal* journal = OpenJournal(location());
      SampleReceipt sample;
      char start;
      // The child inherits a copy of the write end. Left open, it would keep the pipe from
      // reaching end of file, and read would never return.
      close(go[1]);
      // End of file returns 0 and is the start signal; only a negative result is an error.
      if (read(go[0], &start, 1) < 0) return 90;
      int rc = zdf_print_receipt_once(printer, journal, "shared", &sample.receipt, nullptr, nullptr);
      zdf_journal_close(journal);
      zdf_close(printer);
      // Exit codes for the parent: 0 printed now or already, 1 in doubt, 2 any other result, which
      // the check at the end does not accept.
      return rc == ZDF_OK ? 0 : rc == ZDF_E_IN_DOUBT ? 1 : 2;
    }));
  }
  close(go[0]);
  // Gives both children time to open printer and journal and reach the read. One that is late
  // still runs, only with less overlap.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  close(go[1]);  // both start at once
  int exits[2] = {WaitExit(children[0]), WaitExit(children[1])};
  EXPECT_EQ(PrintedReceipts(first) + PrintedReceipts(second), 1);
  // One printed it; the other found it in progress (in doubt) or printed.
  EXPECT_TRUE((exits[0] == 0 && exits[1] <= 1) || (exits[1] == 0 && exits[0] <= 1)) << exits[0] << " " << exits[1];
}

// Two tills write to one journal at the same time under keys of their own, till-0/0 to till-0/4
// and till-1/0 to till-1/4. Neither may fail or lose an entry because of the other.
TEST_P(JournalContract, TwoProcessesWithOneJournalPrintTheirOwnReceipts) {
  DfsimProcess first({"--tcp", "0"}), second({"--tcp", "0"});
  std::vector<pid_t> children;
  int index = 0;
  for (const DfsimProcess* sim : {&first, &second}) {
    std::string key = "till-" + std::to_string(index++);
    children.push_back(StartChild([&] {
      zdf_printer* printer = OpenPrinter(*sim);
      zdf_journal* journal = OpenJournal(location());
      SampleReceipt sample;
      // Returned as the exit status, so 0 means that all five receipts went through.
      int failures = 0;
      for (int i = 0; i < 5; ++i) {
        std::string k = key + "/" + std::to_string(i);
        failures += zdf_print_receipt_once(printer, journal, k.c_str(), &sample.receipt, nullptr, nullptr) != ZDF_OK;
      }
      zdf_journal_close(journal);
      zdf_close(printer);
      return failures;
    }));
  }
  EXPECT_EQ(WaitExit(children[0]), 0);
  EXPECT_EQ(WaitExit(children[1]), 0);
  EXPECT_EQ(PrintedReceipts(first), 5);
  EXPECT_EQ(PrintedReceipts(second), 5);
  zdf_journal* journal = OpenJournal(location());
  int printed = 0;
  // Called once for each listed entry, with the counter passed as context; returning 0 lets the
  // listing go on.
  auto count = [](void* context, const zdf_journal_entry*) {
    ++*static_cast<int*>(context);
    return 0;
  };
  ASSERT_EQ(zdf_journal_list(journal, ZDF_JOURNAL_PRINTED, count, &printed), ZDF_OK);
  // Two processes with five receipts each.
  EXPECT_EQ(printed, 10);
  zdf_journal_close(journal);
}

// An operator who resolves a key as not printed while the receipt is still
// going out (the process was thought dead) lets another process print it;
// the first one then records nothing more and never writes its closing.
TEST_P(JournalContract, AKeyTakenOverWhileItsReceiptGoesOutIsNotClosedByTheFirstProcess) {
  Exchange reference = ReferenceExchange();
  // The first printer is slow so that the takeover fits in while its receipt is still going out.
  DfsimProcess slow({"--tcp", "0", "--baud", "9600"}), other({"--tcp", "0"});
  zdf_journal_close(OpenJournal(location()));
  pid_t child = StartChild([&] {
    zdf_printer* printer = OpenPrinter(slow);
    zdf_journal* journal = OpenJournal(location());
    SampleReceipt sample;
    int rc = zdf_print_receipt_once(printer, journal, "taken", &sample.receipt, nullptr, nullptr);
    zdf_journal_close(journal);
    zdf_close(printer);
    // The child succeeds only if its call fails with a journal error, the sign that it noticed the
    // key was no longer its own.
    return rc == ZDF_E_JOURNAL ? 0 : 10;
  });
  // Once the header has arrived, the child has begun its receipt under the key but not yet closed
  // it. Resolving earlier might find no such key.
  WaitReceived(slow, reference.HeaderEnd());
  zdf_journal* journal = OpenJournal(location());
  ASSERT_EQ(zdf_journal_resolve(journal, "taken", 0), ZDF_OK) << zdf_journal_message(journal);
  zdf_printer* printer = OpenPrinter(other);
  SampleReceipt sample;
  EXPECT_EQ(zdf_print_receipt_once(printer, journal, "taken", &sample.receipt, nullptr, nullptr), ZDF_OK)
      << zdf_journal_message(journal);
  EXPECT_EQ(WaitExit(child), 0);
  // Bytes may still be on their way to the slow printer after the child has ended. Counting before
  // they settle could miss a closing that arrives late.
  WaitQuiet(slow);
  EXPECT_EQ(PrintedReceipts(slow), 0);
  EXPECT_EQ(PrintedReceipts(other), 1);
  // The entry must show the second process's result, not be overwritten by the first one's
  // failure.
  EXPECT_EQ(Show(journal, "taken").state, ZDF_JOURNAL_PRINTED);
  zdf_journal_close(journal);
  zdf_close(printer);
}

// A closing that never reaches the printer whole, while the ENQ after it
// does: the printer's status shows the receipt still open, so the journal
// keeps the key printable (not taken), and asking again prints it once.
TEST_P(JournalContract, AClosingThePrinterDidNotTakeLeavesTheKeyPrintable) {
  using Fault = zdf_campaign::FaultyLine::ClosingFault;
  for (Fault fault : {Fault::kDrop, Fault::kGarbleEsc}) {
    SCOPED_TRACE(fault == Fault::kDrop ? "closing dropped" : "closing's ESC garbled");
    // Both rounds share one journal, so each needs its own key; otherwise the second would find
    // the first one's receipt already printed.
    std::string key = fault == Fault::kDrop ? "dropped" : "garbled";
    DfsimProcess sim({"--pty"});
    // Stands between the library and dfsim: the library connects to its TCP port and it passes the
    // bytes on to the simulator's pty.
    zdf_campaign::FaultyLine line(zdf_campaign::FaultyLine::Front::kTcp, sim.PtyPath(),
                                  zdf_campaign::FaultyLine::kNever);
    line.SetClosingFault(fault);
    zdf_printer* printer = nullptr;
    ASSERT_EQ(zdf_open_tcp("127.0.0.1", static_cast<unsigned>(line.Port()), 1000, 0, &printer), ZDF_OK)
        << zdf_error_message(nullptr);
    zdf_journal* journal = OpenJournal(location());
    SampleReceipt sample;
    zdf_receipt_result result{};
    EXPECT_EQ(zdf_print_receipt_once(printer, journal, key.c_str(), &sample.receipt, &result, nullptr),
              ZDF_E_NOT_TAKEN)
        << zdf_journal_message(journal);
    // Makes sure that the fault really struck, so that the result above is not owed to something
    // else.
    EXPECT_TRUE(line.ClosingFaultDone());
    EXPECT_EQ(result.outcome, ZDF_RECEIPT_NOT_TAKEN);
    EXPECT_EQ(Show(journal, key.c_str()).state, ZDF_JOURNAL_NOT_TAKEN);
    EXPECT_EQ(PrintedReceipts(sim), 0);
    int already = -1;
    EXPECT_EQ(zdf_print_receipt_once(printer, journal, key.c_str(), &sample.receipt, &result, &already), ZDF_OK)
        << zdf_journal_message(journal);
    // The key was kept as not taken, so this call prints the receipt itself instead of reporting
    // an earlier one. It uses the same line, which now lets the closing through.
    EXPECT_EQ(already, 0);
    EXPECT_EQ(PrintedReceipts(sim), 1);
    zdf_journal_close(journal);
    zdf_close(printer);
  }
}

}  // namespace journal_test
