// The journal's promise, against dfsim: a receipt asked for twice under one
// key is printed at most once, whatever stopped the first attempt, and one
// that the printer kept nothing of can still be printed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "journal_fixture.h"

namespace journal_test {
namespace {

using dfsim_test::DfsimProcess;

class Journal : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string path = dir.Path("journal.db");
};

TEST_F(Journal, TheSameKeyTwicePrintsOnceAndTheSecondCallSendsNothing) {
  DfsimProcess sim({"--tcp", "0"});
  zdf_printer* printer = OpenPrinter(sim);
  zdf_journal* journal = OpenJournal(path);
  SampleReceipt sample;
  zdf_receipt_result result{};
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
    EXPECT_EQ(shown.steps[i].step, expected[i / 2]) << i;
    EXPECT_EQ(shown.steps[i].verdict, static_cast<int>(i % 2)) << i;
    EXPECT_EQ(shown.steps[i].result, ZDF_OK) << i;
  }
  EXPECT_EQ(shown.steps[4].item, 1u);
  zdf_journal_close(journal);
  zdf_close(printer);
}

TEST_F(Journal, AKeyUsedForADifferentReceiptIsRefusedByName) {
  DfsimProcess sim({"--tcp", "0"});
  zdf_printer* printer = OpenPrinter(sim);
  zdf_journal* journal = OpenJournal(path);
  SampleReceipt first, other("BUŁKA");
  ASSERT_EQ(zdf_print_receipt_once(printer, journal, "K-1", &first.receipt, nullptr, nullptr), ZDF_OK);
  std::size_t sent = sim.Received().size();
  EXPECT_EQ(zdf_print_receipt_once(printer, journal, "K-1", &other.receipt, nullptr, nullptr), ZDF_E_KEY_CONFLICT);
  EXPECT_NE(std::string(zdf_journal_message(journal)).find("K-1"), std::string::npos);
  EXPECT_EQ(sim.Received().size(), sent);
  EXPECT_EQ(PrintedReceipts(sim), 1);
  zdf_journal_close(journal);
  zdf_close(printer);
}

TEST_F(Journal, ARefusedReceiptMayBePrintedAgain) {
  // The header and the first item go through; the second item is refused.
  DfsimProcess sim({"--tcp", "0", "--refuse-next", "18,2"});
  zdf_printer* printer = OpenPrinter(sim);
  zdf_journal* journal = OpenJournal(path);
  SampleReceipt sample;
  zdf_receipt_result result{};
  EXPECT_EQ(zdf_print_receipt_once(printer, journal, "R-1", &sample.receipt, &result, nullptr), ZDF_E_REFUSED);
  EXPECT_EQ(result.outcome, ZDF_RECEIPT_REFUSED);
  EXPECT_EQ(result.printer_error, 18);
  EXPECT_EQ(Show(journal, "R-1").state, ZDF_JOURNAL_REFUSED);
  EXPECT_EQ(PrintedReceipts(sim), 0);

  ASSERT_EQ(zdf_print_receipt_once(printer, journal, "R-1", &sample.receipt, &result, nullptr), ZDF_OK)
      << zdf_journal_message(journal);
  EXPECT_EQ(PrintedReceipts(sim), 1);
  zdf_journal_close(journal);
  zdf_close(printer);
}

TEST_F(Journal, ALostVerdictLeavesTheKeyInDoubtUntilResolved) {
  std::size_t closingEnd = ClosingEnd(ReferenceExchange().bytes);
  DfsimProcess sim({"--tcp", "0", "--close-after", std::to_string(closingEnd)});
  zdf_printer* printer = OpenPrinter(sim);
  zdf_journal* journal = OpenJournal(path);
  SampleReceipt sample;
  zdf_receipt_result result{};
  EXPECT_NE(zdf_print_receipt_once(printer, journal, "U-1", &sample.receipt, &result, nullptr), ZDF_OK);
  EXPECT_EQ(result.outcome, ZDF_RECEIPT_UNKNOWN);
  EXPECT_EQ(Show(journal, "U-1").state, ZDF_JOURNAL_UNKNOWN);
  ASSERT_EQ(PrintedReceipts(sim), 1);

  // Asked again, even over a link that works again: in doubt, nothing sent.
  zdf_close(printer);
  printer = OpenPrinter(sim);
  std::size_t sent = sim.Received().size();
  EXPECT_EQ(zdf_print_receipt_once(printer, journal, "U-1", &sample.receipt, &result, nullptr), ZDF_E_IN_DOUBT);
  EXPECT_EQ(sim.Received().size(), sent);

  // The operator looks, finds the receipt on the paper and says so.
  ASSERT_EQ(zdf_journal_look(journal, printer, "U-1"), ZDF_OK) << zdf_journal_message(journal);
  EXPECT_NE(Show(journal, "U-1").statusLooked.find("#X"), std::string::npos);
  ASSERT_EQ(zdf_journal_resolve(journal, "U-1", 1), ZDF_OK);
  int already = 0;
  EXPECT_EQ(zdf_print_receipt_once(printer, journal, "U-1", &sample.receipt, &result, &already), ZDF_OK);
  EXPECT_EQ(already, 1);
  EXPECT_EQ(PrintedReceipts(sim), 1);
  EXPECT_EQ(zdf_journal_resolve(journal, "U-1", 0), ZDF_E_ARGUMENT) << "a printed receipt is not in doubt";
  zdf_journal_close(journal);
  zdf_close(printer);
}

TEST_F(Journal, AReceiptResolvedAsNotPrintedIsPrintedOnTheNextCall) {
  std::size_t closingEnd = ClosingEnd(ReferenceExchange().bytes);
  // Closed one byte before the closing's end: the printer never got it whole.
  DfsimProcess sim({"--tcp", "0", "--close-after", std::to_string(closingEnd - 1)});
  zdf_printer* printer = OpenPrinter(sim);
  zdf_journal* journal = OpenJournal(path);
  SampleReceipt sample;
  zdf_receipt_result result{};
  EXPECT_NE(zdf_print_receipt_once(printer, journal, "N-1", &sample.receipt, &result, nullptr), ZDF_OK);
  ASSERT_EQ(PrintedReceipts(sim), 0);
  zdf_close(printer);
  printer = OpenPrinter(sim);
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

TEST_F(Journal, TwoProcessesWithOneJournalAndTheSameKeyPrintOneReceipt) {
  DfsimProcess first({"--tcp", "0", "--baud", "9600"}), second({"--tcp", "0", "--baud", "9600"});
  zdf_journal_close(OpenJournal(path));  // both children find the schema made
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> children;
  for (const DfsimProcess* sim : {&first, &second}) {
    children.push_back(StartChild([&] {
      zdf_printer* printer = OpenPrinter(*sim);
      zdf_journal* journal = OpenJournal(path);
      SampleReceipt sample;
      char start;
      close(go[1]);
      if (read(go[0], &start, 1) < 0) return 90;
      int rc = zdf_print_receipt_once(printer, journal, "shared", &sample.receipt, nullptr, nullptr);
      zdf_journal_close(journal);
      zdf_close(printer);
      return rc == ZDF_OK ? 0 : rc == ZDF_E_IN_DOUBT ? 1 : 2;
    }));
  }
  close(go[0]);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  close(go[1]);  // both start at once
  int exits[2] = {WaitExit(children[0]), WaitExit(children[1])};
  EXPECT_EQ(PrintedReceipts(first) + PrintedReceipts(second), 1);
  // One printed it; the other found it in progress (in doubt) or printed.
  EXPECT_TRUE((exits[0] == 0 && exits[1] <= 1) || (exits[1] == 0 && exits[0] <= 1)) << exits[0] << " " << exits[1];
}

TEST_F(Journal, TwoProcessesWithOneJournalPrintTheirOwnReceipts) {
  DfsimProcess first({"--tcp", "0"}), second({"--tcp", "0"});
  std::vector<pid_t> children;
  int index = 0;
  for (const DfsimProcess* sim : {&first, &second}) {
    std::string key = "till-" + std::to_string(index++);
    children.push_back(StartChild([&] {
      zdf_printer* printer = OpenPrinter(*sim);
      zdf_journal* journal = OpenJournal(path);
      SampleReceipt sample;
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
  zdf_journal* journal = OpenJournal(path);
  int printed = 0;
  auto count = [](void* context, const zdf_journal_entry*) {
    ++*static_cast<int*>(context);
    return 0;
  };
  ASSERT_EQ(zdf_journal_list(journal, ZDF_JOURNAL_PRINTED, count, &printed), ZDF_OK);
  EXPECT_EQ(printed, 10);
  zdf_journal_close(journal);
}

TEST_F(Journal, AFileThatIsNoJournalIsRefusedWithItsName) {
  {
    std::ofstream garbage(path, std::ios::binary);
    garbage << std::string(4096, '\x5a');
  }
  zdf_journal* journal = nullptr;
  EXPECT_EQ(zdf_journal_open(path.c_str(), &journal), ZDF_E_JOURNAL);
  EXPECT_EQ(journal, nullptr);
  EXPECT_NE(std::string(zdf_journal_message(nullptr)).find(path), std::string::npos) << zdf_journal_message(nullptr);

  std::string other = dir.Path("other.db");
  ASSERT_EQ(std::system(("sqlite3 '" + other + "' 'CREATE TABLE t(x)'").c_str()), 0);
  EXPECT_EQ(zdf_journal_open(other.c_str(), &journal), ZDF_E_JOURNAL);
  EXPECT_NE(std::string(zdf_journal_message(nullptr)).find("not a receipt journal"), std::string::npos);
}

// A journal the process cannot write to, and one on a disk that is full:
// the receipt is refused with the journal's reason and nothing is sent.
TEST_F(Journal, AJournalThatCannotRecordSendsNothing) {
  DfsimProcess sim({"--tcp", "0"});
  zdf_journal_close(OpenJournal(path));
  struct Case {
    const char* name;
    void (*restrict_process)(const std::string& path);
  };
  const Case cases[] = {
      {"read-only",
       [](const std::string& file) {
         // Root writes anywhere: become nobody, for whom the file is read-only.
         chmod(file.c_str(), 0444);
         if (geteuid() == 0 && setuid(65534) != 0) _exit(91);
       }},
      {"disk full",
       [](const std::string&) {
         // No file of the process may grow: every write the journal makes fails.
         signal(SIGXFSZ, SIG_IGN);
         rlimit limit{0, 0};
         if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(92);
       }},
  };
  // What an open sends, to tell it from anything sent after it.
  std::size_t openBytes = sim.Received().size();
  zdf_close(OpenPrinter(sim));
  openBytes = sim.Received().size() - openBytes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = path;
    std::size_t before = sim.Received().size();
    int rc = InChild([&] {
      zdf_printer* printer = OpenPrinter(sim);
      c.restrict_process(file);
      zdf_journal* journal = nullptr;
      int opened = zdf_journal_open(file.c_str(), &journal);
      int printed = ZDF_E_JOURNAL;
      if (opened == ZDF_OK) {
        SampleReceipt sample;
        printed = zdf_print_receipt_once(printer, journal, "full", &sample.receipt, nullptr, nullptr);
        if (printed == ZDF_E_JOURNAL && std::string(zdf_journal_message(journal)).find(file) == std::string::npos)
          return 3;
      }
      return printed == ZDF_E_JOURNAL ? 0 : 4;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(sim.Received().size(), before + openBytes) << "only the open reached the printer";
    chmod(path.c_str(), 0644);
  }
  EXPECT_EQ(PrintedReceipts(sim), 0);
}

}  // namespace
}  // namespace journal_test
