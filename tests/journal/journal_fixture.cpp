/*
 * Gives the journal tests a ready receipt, opened printer and journal handles, and ways to wait
 * for the simulator or a child process. ReferenceExchange prints one receipt on a simulator of its
 * own and keeps the bytes, in which HeaderStart and HeaderEnd find the offsets where a test
 * strikes. Those offsets fit another run only while it sends the same bytes up to that point.
 * Set-up failures are thrown, which StartChild can turn into an exit status.
 */
#include "journal_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace journal_test {

// The receipt points into this object's own items and header arrays, so the sample must outlive
// every use of it, and a copy would still point into the original. The sums have to agree: 2 x 350
// = 700, and 700 + 250 = 950.
SampleReceipt::SampleReceipt(const char* firstName) {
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

zdf_printer* OpenPrinter(const dfsim_test::DfsimProcess& sim) {
  zdf_printer* printer = nullptr;
  int opened = sim.PtyPath().empty()
                   ? zdf_open_tcp("127.0.0.1", static_cast<unsigned>(sim.TcpPort()), 2000, 2000, &printer)
                   : zdf_open_serial(sim.PtyPath().c_str(), 2000, 0, &printer);
  if (opened != ZDF_OK)
    throw std::runtime_error(std::string("open: ") + zdf_error_message(nullptr));
  return printer;
}

zdf_journal* OpenJournal(const std::string& path) {
  zdf_journal* journal = nullptr;
  if (zdf_journal_open(path.c_str(), &journal) != ZDF_OK)
    throw std::runtime_error(std::string("journal: ") + zdf_journal_message(nullptr));
  return journal;
}

Shown Show(zdf_journal* journal, const char* key) {
  Shown shown;
  // Neither lambda captures anything, so both convert to plain C callbacks; the Shown reaches them
  // through context.
  auto entry = [](void* context, const zdf_journal_entry* e) {
    Shown* s = static_cast<Shown*>(context);
    s->state = e->state;
    s->printer = e->printer;
    s->receipt = e->receipt;
    s->statusBefore = e->status_before;
    s->statusLooked = e->status_looked;
    return 0;
  };
  auto step = [](void* context, const zdf_journal_step* st) {
    static_cast<Shown*>(context)->steps.push_back(*st);
    return 0;
  };
  EXPECT_EQ(zdf_journal_show(journal, key, entry, step, &shown), ZDF_OK) << zdf_journal_message(journal);
  return shown;
}

std::size_t Exchange::HeaderStart() const {
  std::size_t header = bytes.find("$h", opened);
  if (header == std::string::npos) throw std::runtime_error("the reference exchange has no header");
  // The search starts after the open's bytes, then steps back from "$h" to the ESC P that begins
  // its frame.
  return bytes.rfind("\x1bP", header);
}

std::size_t Exchange::HeaderEnd() const {
  std::size_t end = bytes.find("\x1b\\", HeaderStart());
  if (end == std::string::npos) throw std::runtime_error("the reference header does not end");
  // The terminator is two bytes long: found at 120, it gives 122, the number of bytes received
  // once the header is whole.
  return end + 2;
}

Exchange ReferenceExchange(const std::vector<std::string>& simArgs) {
  dfsim_test::DfsimProcess sim(simArgs);
  ScratchDir dir;
  Exchange exchange;
  zdf_printer* printer = OpenPrinter(sim);
  exchange.opened = sim.Received().size();
  zdf_journal* journal = OpenJournal(dir.Path("reference.db"));
  SampleReceipt sample;
  if (zdf_print_receipt_once(printer, journal, "reference", &sample.receipt, nullptr, nullptr) != ZDF_OK)
    throw std::runtime_error("the reference receipt was not printed");
  zdf_journal_close(journal);
  zdf_close(printer);
  exchange.bytes = sim.Received();
  return exchange;
}

void WaitQuiet(const dfsim_test::DfsimProcess& sim) {
  std::size_t seen = sim.Received().size();
  // Two equal readings 100 ms apart count as quiet. After 100 rounds, about 10 s, it returns
  // without reporting anything.
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::size_t now = sim.Received().size();
    if (now == seen) return;
    seen = now;
  }
}

void WaitReceived(const dfsim_test::DfsimProcess& sim, std::size_t count) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (sim.Received().size() < count && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

const char kCancelFrame[] = "\x1bP0$e";

pid_t Fork() {
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  return pid;
}

int WaitExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

}  // namespace journal_test
