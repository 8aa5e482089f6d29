// The receipt journal's promise on Windows, against dfsim: a receipt asked
// for twice under one key is printed at most once, whatever stopped the
// first attempt (TerminateProcess at points along the exchange, a connection
// closed after the closing), and processes share one journal through
// Windows file locks: two printing at once, one kept out while another
// holds the lock.  Run under wine as
//   win_journal_test.exe DFSIM WORK      (Unix paths: dfsim, a scratch directory)
// it runs every case; it starts itself as "child ..." for the processes a
// case needs.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "checks.h"
#include "native_dfsim.h"
#include "zdf.h"
#include "zdf_journal.h"

namespace {

using zdf_win_test::Expect;
using zdf_win_test::NativeDfsim;
using zdf_win_test::NativeRun;

constexpr unsigned kChildMs = 60000;
constexpr unsigned kKillWaitMs = 20000;
constexpr UINT kTerminatedStatus = 137;
const char kGoEvent[] = "zdf-journal-test-go";
const char kHeldEvent[] = "zdf-journal-test-held";
const char kReleaseEvent[] = "zdf-journal-test-release";

NativeRun run;
std::string workWindows;
int journals = 0;

std::string NewJournalPath() { return workWindows + "\\journal-" + std::to_string(++journals) + ".db"; }

// Two items, 7.00 + 2.50, paid 10.00; another first name makes another receipt.
struct SampleReceipt {
  explicit SampleReceipt(const char* firstName = "CHLEB") {
    items[0] = zdf_item{firstName, "2", 'A', 350, 700, 0};
    items[1] = zdf_item{"MASŁO", "1", 'B', 250, 250, 0};
    receipt.header_lines = header;
    receipt.header_line_count = 1;
    receipt.items = items;
    receipt.item_count = 2;
    receipt.closing.number = 1;
    receipt.closing.cashier = "KASA1";
    receipt.closing.payment = 1000;
    receipt.closing.total = 950;
  }
  zdf_item items[2];
  const char* header[1] = {"Zamówienie 17"};
  zdf_receipt receipt{};
};

zdf_printer* OpenPrinter(int port) {
  zdf_printer* printer = nullptr;
  if (zdf_open_tcp("127.0.0.1", static_cast<unsigned>(port), 2000, 2000, &printer) != ZDF_OK)
    std::printf("open 127.0.0.1:%d: %s\n", port, zdf_error_message(nullptr));
  return printer;
}

zdf_journal* OpenJournal(const std::string& path) {
  zdf_journal* journal = nullptr;
  if (zdf_journal_open(path.c_str(), &journal) != ZDF_OK)
    std::printf("journal %s: %s\n", path.c_str(), zdf_journal_message(nullptr));
  return journal;
}

int StateOf(zdf_journal* journal, const char* key, std::size_t* steps = nullptr) {
  struct Seen {
    int state = -1;
    std::size_t steps = 0;
  } seen;
  auto entry = [](void* context, const zdf_journal_entry* e) {
    static_cast<Seen*>(context)->state = e->state;
    return 0;
  };
  auto step = [](void* context, const zdf_journal_step*) {
    ++static_cast<Seen*>(context)->steps;
    return 0;
  };
  zdf_journal_show(journal, key, entry, step, &seen);
  if (steps != nullptr) *steps = seen.steps;
  return seen.state;
}

// A process of this program, started with "child" and the given words.
PROCESS_INFORMATION StartChild(const std::string& words) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, sizeof self);
  std::string line = std::string("\"") + self + "\" child " + words;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    std::printf("cannot start %s (%lu)\n", line.c_str(), GetLastError());
  return process;
}

DWORD WaitChild(PROCESS_INFORMATION& process) {
  DWORD status = 999;
  if (process.hProcess == nullptr) return status;
  if (WaitForSingleObject(process.hProcess, kChildMs) != WAIT_OBJECT_0) {
    std::printf("a child did not end within %u ms\n", kChildMs);
    TerminateProcess(process.hProcess, kTerminatedStatus);
    WaitForSingleObject(process.hProcess, kChildMs);
  }
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  process = PROCESS_INFORMATION{};
  return status;
}

// child print PORT JOURNAL KEY [wait]: prints the sample once (after the go
// event when asked to wait); exits 0 printed, 1 in doubt, 2 otherwise.
// child many PORT JOURNAL KEY: prints five receipts under KEY/0..4; exits
// with the number that failed.
// child hold 0 JOURNAL -: see HoldJournal.
int HoldJournal(const char* path);

int Child(int argc, char** argv) {
  if (argc < 6) return 90;
  std::string mode = argv[2];
  if (mode == "hold") return HoldJournal(argv[4]);
  zdf_printer* printer = OpenPrinter(std::atoi(argv[3]));
  zdf_journal* journal = OpenJournal(argv[4]);
  if (printer == nullptr || journal == nullptr) return 91;
  SampleReceipt sample;
  int status = 0;
  if (mode == "print") {
    if (argc > 6) {
      HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, kGoEvent);
      if (go == nullptr || WaitForSingleObject(go, kChildMs) != WAIT_OBJECT_0) return 92;
      CloseHandle(go);
    }
    int rc = zdf_print_receipt_once(printer, journal, argv[5], &sample.receipt, nullptr, nullptr);
    status = rc == ZDF_OK ? 0 : rc == ZDF_E_IN_DOUBT ? 1 : 2;
  } else {
    for (int i = 0; i < 5; ++i) {
      std::string key = std::string(argv[5]) + "/" + std::to_string(i);
      status += zdf_print_receipt_once(printer, journal, key.c_str(), &sample.receipt, nullptr, nullptr) != ZDF_OK;
    }
  }
  zdf_journal_close(journal);
  zdf_close(printer);
  return status;
}

// The exchange of one receipt on a fresh printer, to place faults in it.
struct Exchange {
  std::string bytes;
  std::size_t opened = 0;
};

Exchange ReferenceExchange() {
  NativeDfsim sim(run, {"--tcp", "0"});
  Exchange exchange;
  zdf_printer* printer = OpenPrinter(sim.TcpPort());
  exchange.opened = sim.Received().size();
  zdf_journal* journal = OpenJournal(NewJournalPath());
  SampleReceipt sample;
  Expect(zdf_print_receipt_once(printer, journal, "reference", &sample.receipt, nullptr, nullptr), ZDF_OK,
         "the reference receipt");
  zdf_journal_close(journal);
  zdf_close(printer);
  exchange.bytes = sim.Received();
  return exchange;
}

// The end of the closing frame: ESC P 1; ... $e ... ESC backslash.
std::size_t ClosingEnd(const std::string& bytes) {
  for (std::size_t start = bytes.find("\x1bP1;"); start != std::string::npos; start = bytes.find("\x1bP1;", start + 1)) {
    std::size_t end = bytes.find("\x1b\\", start);
    if (end == std::string::npos) break;
    if (bytes.find("$e", start) < end) return end + 2;
  }
  return 0;
}

void SameKeyTwicePrintsOnce() {
  NativeDfsim sim(run, {"--tcp", "0"});
  zdf_printer* printer = OpenPrinter(sim.TcpPort());
  zdf_journal* journal = OpenJournal(NewJournalPath());
  SampleReceipt sample, other("BUŁKA");
  int already = -1;
  Expect(zdf_print_receipt_once(printer, journal, "order-17", &sample.receipt, nullptr, &already), ZDF_OK,
         "first call prints");
  Expect(already, 0, "first call: not printed before");
  std::size_t sent = sim.Received().size();
  zdf_receipt_result result{};
  Expect(zdf_print_receipt_once(printer, journal, "order-17", &sample.receipt, &result, &already), ZDF_OK,
         "second call succeeds");
  Expect(already, 1, "second call: already printed");
  Expect(result.outcome, ZDF_RECEIPT_PRINTED, "second call: outcome printed");
  std::size_t steps = 0;
  Expect(StateOf(journal, "order-17", &steps), ZDF_JOURNAL_PRINTED, "journal: printed");
  Expect(static_cast<long>(steps), 8, "journal: header, two items, closing, each written and judged");
  Expect(zdf_print_receipt_once(printer, journal, "order-17", &other.receipt, nullptr, nullptr), ZDF_E_KEY_CONFLICT,
         "a different receipt under the used key");
  Expect(std::string(zdf_journal_message(journal)).find("order-17") != std::string::npos, 1,
         "the conflict names the key");
  Expect(static_cast<long>(sim.Received().size()), static_cast<long>(sent), "nothing sent after the first");
  Expect(sim.PrintedReceipts(), 1, "one receipt on the paper");
  zdf_journal_close(journal);
  zdf_close(printer);
}

void LostVerdictLeavesTheKeyInDoubt(std::size_t closingEnd) {
  NativeDfsim sim(run, {"--tcp", "0", "--close-after", std::to_string(closingEnd)});
  zdf_printer* printer = OpenPrinter(sim.TcpPort());
  zdf_journal* journal = OpenJournal(NewJournalPath());
  SampleReceipt sample;
  zdf_receipt_result result{};
  Expect(zdf_print_receipt_once(printer, journal, "U-1", &sample.receipt, &result, nullptr) != ZDF_OK, 1,
         "the closing's verdict is lost");
  Expect(result.outcome, ZDF_RECEIPT_UNKNOWN, "outcome unknown");
  Expect(StateOf(journal, "U-1"), ZDF_JOURNAL_UNKNOWN, "journal: unknown");
  Expect(sim.PrintedReceipts(), 1, "the printer printed it");
  zdf_close(printer);
  printer = OpenPrinter(sim.TcpPort());
  std::size_t sent = sim.Received().size();
  Expect(zdf_print_receipt_once(printer, journal, "U-1", &sample.receipt, &result, nullptr), ZDF_E_IN_DOUBT,
         "asked again: in doubt");
  Expect(static_cast<long>(sim.Received().size()), static_cast<long>(sent), "in doubt sends nothing");
  Expect(zdf_journal_look(journal, printer, "U-1"), ZDF_OK, "look");
  Expect(zdf_journal_resolve(journal, "U-1", 1), ZDF_OK, "resolved as printed");
  int already = 0;
  Expect(zdf_print_receipt_once(printer, journal, "U-1", &sample.receipt, &result, &already), ZDF_OK,
         "after resolving");
  Expect(already, 1, "already printed");
  Expect(sim.PrintedReceipts(), 1, "still one receipt");
  zdf_journal_close(journal);
  zdf_close(printer);
}

// The sample printed by a child that TerminateProcess ends once the printer
// has received `after` bytes; then asked again, a doubt resolved by the
// paper as an operator would.  Exactly one receipt must be on the paper.
void TerminatedAfter(std::size_t after) {
  std::string what = "terminated after " + std::to_string(after) + " bytes: ";
  NativeDfsim sim(run, {"--tcp", "0", "--baud", "9600"});
  std::string path = NewJournalPath();
  PROCESS_INFORMATION child = StartChild("print " + std::to_string(sim.TcpPort()) + " " + path + " kill");
  for (unsigned waited = 0; sim.Received().size() < after && waited < kKillWaitMs; waited += 1) Sleep(1);
  if (child.hProcess != nullptr) TerminateProcess(child.hProcess, kTerminatedStatus);
  WaitChild(child);
  sim.WaitQuiet();
  int printedByChild = sim.PrintedReceipts();
  Expect(printedByChild <= 1, 1, (what + "at most one receipt").c_str());

  zdf_printer* printer = OpenPrinter(sim.TcpPort());
  zdf_journal* journal = OpenJournal(path);
  SampleReceipt sample;
  int rc = zdf_print_receipt_once(printer, journal, "kill", &sample.receipt, nullptr, nullptr);
  if (rc == ZDF_E_IN_DOUBT) {
    Expect(sim.PrintedReceipts(), printedByChild, (what + "in doubt sends nothing").c_str());
    Expect(zdf_journal_resolve(journal, "kill", printedByChild), ZDF_OK, (what + "resolve").c_str());
    rc = zdf_print_receipt_once(printer, journal, "kill", &sample.receipt, nullptr, nullptr);
  }
  Expect(rc, ZDF_OK, (what + "asked again").c_str());
  Expect(sim.PrintedReceipts(), 1, (what + "exactly one receipt").c_str());
  zdf_journal_close(journal);
  zdf_close(printer);
}

void TwoProcessesSameKey() {
  NativeDfsim first(run, {"--tcp", "0", "--baud", "9600"}), second(run, {"--tcp", "0", "--baud", "9600"});
  std::string path = NewJournalPath();
  zdf_journal_close(OpenJournal(path));  // both children find the schema made
  HANDLE go = CreateEventA(nullptr, TRUE, FALSE, kGoEvent);
  PROCESS_INFORMATION a = StartChild("print " + std::to_string(first.TcpPort()) + " " + path + " shared wait");
  PROCESS_INFORMATION b = StartChild("print " + std::to_string(second.TcpPort()) + " " + path + " shared wait");
  Sleep(500);
  SetEvent(go);  // both start at once
  DWORD exits[2] = {WaitChild(a), WaitChild(b)};
  CloseHandle(go);
  Expect(first.PrintedReceipts() + second.PrintedReceipts(), 1, "one key, two processes: one receipt");
  Expect((exits[0] == 0 && exits[1] <= 1) || (exits[1] == 0 && exits[0] <= 1), 1,
         "one printed it, the other found it printed or in progress");
}

void TwoProcessesTheirOwnReceipts() {
  NativeDfsim first(run, {"--tcp", "0"}), second(run, {"--tcp", "0"});
  std::string path = NewJournalPath();
  PROCESS_INFORMATION a = StartChild("many " + std::to_string(first.TcpPort()) + " " + path + " till-0");
  PROCESS_INFORMATION b = StartChild("many " + std::to_string(second.TcpPort()) + " " + path + " till-1");
  Expect(static_cast<long>(WaitChild(a)), 0, "first till: every receipt");
  Expect(static_cast<long>(WaitChild(b)), 0, "second till: every receipt");
  Expect(first.PrintedReceipts(), 5, "first printer: five");
  Expect(second.PrintedReceipts(), 5, "second printer: five");
  zdf_journal* journal = OpenJournal(path);
  int printed = 0;
  auto count = [](void* context, const zdf_journal_entry*) {
    ++*static_cast<int*>(context);
    return 0;
  };
  Expect(zdf_journal_list(journal, ZDF_JOURNAL_PRINTED, count, &printed), ZDF_OK, "list");
  Expect(printed, 10, "ten printed in the one journal");
  zdf_journal_close(journal);
}

// A file that is no journal: refused with its name.
void AFileThatIsNoJournal() {
  std::string garbage = NewJournalPath();
  {
    std::ofstream out(garbage, std::ios::binary);
    out << std::string(4096, '\x5a');
  }
  zdf_journal* journal = nullptr;
  Expect(zdf_journal_open(garbage.c_str(), &journal), ZDF_E_JOURNAL, "a file that is no journal");
  Expect(std::string(zdf_journal_message(nullptr)).find(garbage) != std::string::npos, 1, "the message names it");
}

// child hold JOURNAL: keeps the journal's write lock (a Windows file lock
// under SQLite) from the held event until the release event.
int HoldJournal(const char* path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path, &db) != SQLITE_OK || sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    return 93;
  HANDLE held = OpenEventA(EVENT_MODIFY_STATE, FALSE, kHeldEvent);
  HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, kReleaseEvent);
  if (held == nullptr || release == nullptr) return 94;
  SetEvent(held);
  WaitForSingleObject(release, kChildMs);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return 0;
}

// A journal another process keeps locked for longer than the journal waits:
// the receipt is refused with the journal's reason and nothing is sent; once
// the lock is gone it prints.
void AJournalLockedByAnotherProcess() {
  NativeDfsim sim(run, {"--tcp", "0"});
  std::string path = NewJournalPath();
  zdf_journal* journal = OpenJournal(path);
  zdf_printer* printer = OpenPrinter(sim.TcpPort());
  HANDLE held = CreateEventA(nullptr, TRUE, FALSE, kHeldEvent);
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, kReleaseEvent);
  PROCESS_INFORMATION holder = StartChild("hold 0 " + path + " -");
  Expect(WaitForSingleObject(held, kChildMs) == WAIT_OBJECT_0, 1, "the other process holds the journal");
  std::size_t sent = sim.Received().size();
  SampleReceipt sample;
  Expect(zdf_print_receipt_once(printer, journal, "locked", &sample.receipt, nullptr, nullptr), ZDF_E_JOURNAL,
         "a journal locked by another process");
  Expect(static_cast<long>(sim.Received().size()), static_cast<long>(sent), "nothing sent while it is locked");
  SetEvent(release);
  Expect(static_cast<long>(WaitChild(holder)), 0, "the other process let go");
  Expect(zdf_print_receipt_once(printer, journal, "locked", &sample.receipt, nullptr, nullptr), ZDF_OK,
         "printed once the lock is gone");
  Expect(sim.PrintedReceipts(), 1, "one receipt");
  CloseHandle(held);
  CloseHandle(release);
  zdf_journal_close(journal);
  zdf_close(printer);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "child") return Child(argc, argv);
  if (argc < 3) {
    std::printf("usage: win_journal_test DFSIM WORK\n");
    return 2;
  }
  run = NativeRun{argv[1], argv[2]};
  workWindows = zdf_win_test::WindowsPath(run.work);
  try {
    SameKeyTwicePrintsOnce();
    Exchange reference = ReferenceExchange();
    std::size_t closingEnd = ClosingEnd(reference.bytes);
    std::size_t header = reference.bytes.find("$h");
    Expect(closingEnd > 0 && header != std::string::npos, 1, "the reference exchange has a header and a closing");
    if (closingEnd > 0 && header != std::string::npos) {
      LostVerdictLeavesTheKeyInDoubt(closingEnd);
      // Before the header, inside it, between the lines, inside the closing,
      // right after it, and after the last verdict.
      for (std::size_t after : {reference.opened, header, (header + closingEnd) / 2, closingEnd - 10,
                                closingEnd - 1, closingEnd, reference.bytes.size()})
        TerminatedAfter(after);
    }
    TwoProcessesSameKey();
    TwoProcessesTheirOwnReceipts();
    AFileThatIsNoJournal();
    AJournalLockedByAnotherProcess();
  } catch (const std::exception& e) {
    std::printf("FAILED: %s\n", e.what());
    ++zdf_win_test::failed;
  }
  return zdf_win_test::Report();
}
