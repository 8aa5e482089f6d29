// What stops a journaled receipt half way: a process killed at any byte, a
// journal file removed or replaced under it, a disk that fills, a lock that
// another program holds.  Whatever it is, the receipt is never on the paper
// twice, a receipt begun and stopped before its closing is cancelled, and
// asking again (resolving a doubt by the paper, as an operator would) ends
// with exactly one receipt.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "journal_fixture.h"

namespace journal_test {
namespace {

using dfsim_test::DfsimProcess;

// Asks for the sample under key once more and resolves a doubt by the paper;
// the paper must then hold exactly one receipt.
void AskAgainUntilPrinted(const DfsimProcess& sim, const std::string& path, const char* key) {
  int printedBefore = PrintedReceipts(sim);
  ASSERT_LE(printedBefore, 1);
  zdf_printer* printer = OpenPrinter(sim);
  zdf_journal* journal = OpenJournal(path);
  SampleReceipt sample;
  int rc = zdf_print_receipt_once(printer, journal, key, &sample.receipt, nullptr, nullptr);
  if (rc == ZDF_E_IN_DOUBT) {
    EXPECT_EQ(PrintedReceipts(sim), printedBefore) << "in doubt sends nothing";
    ASSERT_EQ(zdf_journal_resolve(journal, key, printedBefore), ZDF_OK);
    rc = zdf_print_receipt_once(printer, journal, key, &sample.receipt, nullptr, nullptr);
  }
  EXPECT_EQ(rc, ZDF_OK) << zdf_journal_message(journal);
  EXPECT_EQ(PrintedReceipts(sim), 1);
  zdf_journal_close(journal);
  zdf_close(printer);
}

// Prints the sample in a child process that is killed once the printer has
// received `after` bytes (counted from a fresh printer, as the reference
// exchange counts them), then asks again.  inReply: the bytes end a query,
// and the child must die waiting for its reply (nothing more came from it).
void KillAfter(const std::vector<std::string>& simArgs, std::size_t after, bool inReply, const std::string& path) {
  DfsimProcess sim(simArgs);
  pid_t child = StartChild([&] {
    zdf_printer* printer = OpenPrinter(sim);
    zdf_journal* journal = OpenJournal(path);
    SampleReceipt sample;
    zdf_print_receipt_once(printer, journal, "kill", &sample.receipt, nullptr, nullptr);
    return 0;
  });
  WaitReceived(sim, after);
  kill(child, SIGKILL);
  if (inReply) {
    ASSERT_EQ(sim.Received().size(), after) << "killed while its reply was on the way";
  }
  WaitExit(child);
  WaitQuiet(sim);
  AskAgainUntilPrinted(sim, path, "kill");
}

TEST(JournalKill, AKilledProcessNeverLeadsToASecondReceiptNorLosesOne) {
  const std::vector<std::string> tcp = {"--tcp", "0", "--baud", "9600"};
  Exchange reference = ReferenceExchange();
  std::size_t closingEnd = ClosingEnd(reference.bytes);
  std::size_t header = reference.bytes.find("$h");
  ASSERT_NE(header, std::string::npos);
  // Before the header, inside it, between the lines, inside the closing,
  // right after it, and after the last verdict.
  for (std::size_t after : {reference.opened, header, (header + closingEnd) / 2, closingEnd - 10, closingEnd - 1,
                            closingEnd, reference.bytes.size()}) {
    ScratchDir scratch;
    SCOPED_TRACE("killed after " + std::to_string(after) + " bytes");
    KillAfter(tcp, after, false, scratch.Path("journal.db"));
  }
}

// On a serial line a reply keeps arriving after its reader died: the next
// process to open the line must not take it for the answer to its own
// questions.  The replies worth dying in are the long ones, those to the
// fiscal status queries of the receipt (before its header, and after its
// closing where the closing is confirmed).
TEST(JournalKill, AProcessKilledWhileAReplyArrivesOnASlowLineLeavesNothingForTheNext) {
  const std::vector<std::string> pty = {"--pty", "--baud", "9600"};
  Exchange reference = ReferenceExchange({"--pty"});
  const std::string statusQuery = "\x1bP0#s\x1b\\";
  std::vector<std::size_t> replies;
  for (std::size_t at = reference.bytes.find(statusQuery, reference.opened); at != std::string::npos;
       at = reference.bytes.find(statusQuery, at + 1))
    replies.push_back(at + statusQuery.size());
  ASSERT_FALSE(replies.empty());
  for (std::size_t after : replies) {
    ScratchDir scratch;
    SCOPED_TRACE("killed in the reply to the status query ending at byte " + std::to_string(after));
    // dfsim answers once it has the whole query, a byte a millisecond.
    KillAfter(pty, after, true, scratch.Path("journal.db"));
  }
}

// A fault that begins once the printer holds the header: the journal can no
// longer record the closing, so the closing is never written and the receipt
// is cancelled.
struct MidReceiptFault {
  const char* name;
  // Called in the test process with the child's pid and the journal's path;
  // what it returns is undone by calling it after the child ended.
  std::function<std::function<void()>(pid_t child, const std::string& path)> begin;
};

std::function<void()> RemoveFile(pid_t, const std::string& path) {
  std::remove(path.c_str());
  return [] {};
}

std::function<void()> ReplaceFile(pid_t, const std::string& path) {
  std::string other = path + ".other";
  zdf_journal_close(OpenJournal(other));
  std::rename(other.c_str(), path.c_str());
  return [] {};
}

std::function<void()> FillDisk(pid_t child, const std::string&) {
  // No file of the child may grow from now on: each write it makes fails as
  // on a full disk.
  rlimit none{0, 0};
  if (prlimit(child, RLIMIT_FSIZE, &none, nullptr) != 0) ADD_FAILURE() << "prlimit failed";
  return [] {};
}

std::function<void()> HoldLock(pid_t, const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK || sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    ADD_FAILURE() << "cannot hold the lock: " << sqlite3_errmsg(db);
  return [db] { sqlite3_close(db); };
}

TEST(JournalFault, AJournalLostMidReceiptCancelsTheReceiptAndNeverWritesTheClosing) {
  const std::vector<std::string> simArgs = {"--tcp", "0", "--baud", "9600"};
  Exchange reference = ReferenceExchange();
  const MidReceiptFault faults[] = {
      {"file removed", RemoveFile},
      {"file replaced by another journal", ReplaceFile},
      {"disk full", FillDisk},
      {"lock held by another program", HoldLock},
  };
  for (const MidReceiptFault& fault : faults) {
    SCOPED_TRACE(fault.name);
    ScratchDir scratch;
    std::string path = scratch.Path("journal.db");
    zdf_journal_close(OpenJournal(path));
    DfsimProcess sim(simArgs);
    pid_t child = StartChild([&] {
      signal(SIGXFSZ, SIG_IGN);
      zdf_printer* printer = OpenPrinter(sim);
      zdf_journal* journal = OpenJournal(path);
      SampleReceipt sample;
      zdf_receipt_result result{};
      int rc = zdf_print_receipt_once(printer, journal, "lost", &sample.receipt, &result, nullptr);
      std::fprintf(stderr, "%s: %s\n", fault.name, zdf_journal_message(journal));
      zdf_journal_close(journal);
      zdf_close(printer);
      return rc == ZDF_E_JOURNAL && result.outcome == ZDF_RECEIPT_INTERRUPTED ? 0 : 10;
    });
    WaitReceived(sim, reference.HeaderEnd());
    std::function<void()> undo = fault.begin(child, path);
    EXPECT_EQ(WaitExit(child), 0);
    undo();
    WaitQuiet(sim);
    std::string received = sim.Received();
    std::size_t header = received.find("$h", reference.opened);
    ASSERT_NE(header, std::string::npos);
    EXPECT_NE(received.find(kCancelFrame, header), std::string::npos) << "the open receipt was cancelled";
    EXPECT_THROW(ClosingEnd(received), std::exception) << "no closing was written";
    EXPECT_EQ(PrintedReceipts(sim), 0);
    AskAgainUntilPrinted(sim, path, "lost");
  }
}

// A fault that begins once the closing is on its way: the receipt is printed
// but its outcome cannot be recorded.  The call says so with its own code,
// the key stays in doubt (never printed again by itself), and the operator
// who finds the receipt on the paper settles it.
TEST(JournalFault, AnOutcomeThatCannotBeRecordedIsToldAndLeavesTheKeyInDoubt) {
  const std::vector<std::string> simArgs = {"--tcp", "0", "--baud", "9600"};
  Exchange reference = ReferenceExchange();
  const MidReceiptFault faults[] = {
      {"disk full", FillDisk},
      {"lock held by another program", HoldLock},
  };
  for (const MidReceiptFault& fault : faults) {
    SCOPED_TRACE(fault.name);
    ScratchDir scratch;
    std::string path = scratch.Path("journal.db");
    zdf_journal_close(OpenJournal(path));
    DfsimProcess sim(simArgs);
    pid_t child = StartChild([&] {
      signal(SIGXFSZ, SIG_IGN);
      zdf_printer* printer = OpenPrinter(sim);
      zdf_journal* journal = OpenJournal(path);
      SampleReceipt sample;
      zdf_receipt_result result{};
      int rc = zdf_print_receipt_once(printer, journal, "unrecorded", &sample.receipt, &result, nullptr);
      std::fprintf(stderr, "%s: %s\n", fault.name, zdf_journal_message(journal));
      bool toldInDoubt = std::string(zdf_journal_message(journal)).find("in doubt") != std::string::npos;
      zdf_journal_close(journal);
      zdf_close(printer);
      return rc == ZDF_E_UNRECORDED && result.outcome == ZDF_RECEIPT_PRINTED && toldInDoubt ? 0 : 10;
    });
    WaitReceived(sim, ClosingEnd(reference.bytes));
    std::function<void()> undo = fault.begin(child, path);
    EXPECT_EQ(WaitExit(child), 0);
    undo();
    EXPECT_EQ(PrintedReceipts(sim), 1);

    zdf_printer* printer = OpenPrinter(sim);
    zdf_journal* journal = OpenJournal(path);
    SampleReceipt sample;
    EXPECT_EQ(zdf_print_receipt_once(printer, journal, "unrecorded", &sample.receipt, nullptr, nullptr),
              ZDF_E_IN_DOUBT);
    ASSERT_EQ(zdf_journal_resolve(journal, "unrecorded", 1), ZDF_OK);
    int already = 0;
    EXPECT_EQ(zdf_print_receipt_once(printer, journal, "unrecorded", &sample.receipt, nullptr, &already), ZDF_OK);
    EXPECT_EQ(already, 1);
    EXPECT_EQ(PrintedReceipts(sim), 1);
    zdf_journal_close(journal);
    zdf_close(printer);
  }
}

// Another program holding the journal's lock delays the receipt only before
// its first byte, and only for the journal's bound on a lock wait.
TEST(JournalFault, ALockHeldBeforeTheReceiptSendsNothingAndEndsWithinTheBound) {
  ScratchDir scratch;
  std::string path = scratch.Path("journal.db");
  zdf_journal_close(OpenJournal(path));
  DfsimProcess sim({"--tcp", "0"});
  zdf_printer* printer = OpenPrinter(sim);
  zdf_journal* journal = OpenJournal(path);
  std::function<void()> release = HoldLock(0, path);
  std::size_t before = sim.Received().size();
  SampleReceipt sample;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(zdf_print_receipt_once(printer, journal, "held", &sample.receipt, nullptr, nullptr), ZDF_E_JOURNAL);
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited, std::chrono::milliseconds(2000 + 1000)) << "the documented bound is 2 s";
  EXPECT_NE(std::string(zdf_journal_message(journal)).find("lock"), std::string::npos) << zdf_journal_message(journal);
  EXPECT_EQ(sim.Received().size(), before);
  release();
  EXPECT_EQ(zdf_print_receipt_once(printer, journal, "held", &sample.receipt, nullptr, nullptr), ZDF_OK)
      << zdf_journal_message(journal);
  EXPECT_EQ(PrintedReceipts(sim), 1);
  zdf_journal_close(journal);
  zdf_close(printer);
}

// A journal removed or replaced between receipts is noticed before anything
// is sent, whichever of its files went.
TEST(JournalFault, AJournalRemovedOrReplacedBetweenReceiptsSendsNothing) {
  struct Case {
    const char* name;
    std::vector<const char*> removed;  // suffixes of the journal's files
    bool replaced;
  };
  const Case cases[] = {
      {"the file alone", {""}, false},
      {"the file with its -wal and -shm", {"", "-wal", "-shm"}, false},
      {"the -wal alone", {"-wal"}, false},
      {"the file replaced by another journal", {}, true},
  };
  DfsimProcess sim({"--tcp", "0"});
  zdf_printer* printer = OpenPrinter(sim);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir scratch;
    std::string path = scratch.Path("journal.db");
    zdf_journal* journal = OpenJournal(path);
    SampleReceipt sample;
    ASSERT_EQ(zdf_print_receipt_once(printer, journal, "first", &sample.receipt, nullptr, nullptr), ZDF_OK);
    for (const char* suffix : c.removed) std::remove((path + suffix).c_str());
    if (c.replaced) ReplaceFile(0, path);
    std::size_t before = sim.Received().size();
    EXPECT_EQ(zdf_print_receipt_once(printer, journal, "second", &sample.receipt, nullptr, nullptr), ZDF_E_JOURNAL);
    EXPECT_NE(std::string(zdf_journal_message(journal)).find("removed or replaced"), std::string::npos)
        << zdf_journal_message(journal);
    EXPECT_EQ(sim.Received().size(), before);
    zdf_journal_close(journal);
  }
  zdf_close(printer);
}

}  // namespace
}  // namespace journal_test
