// A printer (dfsim over TCP), a journal in a private directory, and the
// receipts the tests print with them.
#ifndef ZORBIKDF_TESTS_JOURNAL_FIXTURE_H
#define ZORBIKDF_TESTS_JOURNAL_FIXTURE_H

#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "dfsim_process.h"
#include "scratch_dir.h"
#include "zdf.h"
#include "zdf_journal.h"

namespace journal_test {

// A receipt of two items, 7.00 + 2.50, paid 10.00; a different name in the
// first item makes a different receipt.
struct SampleReceipt {
  explicit SampleReceipt(const char* firstName = "CHLEB");
  zdf_item items[2];
  const char* header[1] = {"Zamówienie 17"};
  zdf_receipt receipt{};
};

// Over TCP, or over the pty when dfsim was started with --pty.
zdf_printer* OpenPrinter(const dfsim_test::DfsimProcess& sim);
zdf_journal* OpenJournal(const std::string& path);

using dfsim_test::ClosingEnd;
using dfsim_test::PrintedReceipts;
using dfsim_test::ScratchDir;

// What zdf_journal_show tells of one key.
struct Shown {
  zdf_journal_state state = ZDF_JOURNAL_IN_PROGRESS;
  std::string printer, receipt, statusBefore, statusLooked;
  std::vector<zdf_journal_step> steps;
};
Shown Show(zdf_journal* journal, const char* key);

// The exchange of one receipt on a fresh printer started with simArgs, to
// place faults in it: every byte the printer received, and how many of them
// the open took.
struct Exchange {
  std::string bytes;
  std::size_t opened = 0;
  // Where the header's frame begins: the status query before it is whole.
  std::size_t HeaderStart() const;
  std::size_t HeaderEnd() const;
};
Exchange ReferenceExchange(const std::vector<std::string>& simArgs = {"--tcp", "0"});

// Waits until the printer has taken in every byte still on its way.
void WaitQuiet(const dfsim_test::DfsimProcess& sim);
// Waits (at most 20 s) until the printer has received count bytes.
void WaitReceived(const dfsim_test::DfsimProcess& sim, std::size_t count);

// The frame of the receipt cancel, as the printer receives it.
extern const char kCancelFrame[];

pid_t Fork();

// Runs fn in a child process, whose exit status is fn's result (99 when it
// threw: the child never returns into the test runner).
template <typename Fn>
pid_t StartChild(Fn fn) {
  pid_t pid = Fork();
  if (pid == 0) {
    int status = 99;
    try {
      status = fn();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "child %d: %s\n", static_cast<int>(getpid()), e.what());
    }
    _exit(status);
  }
  return pid;
}
// The child's exit status, or 128 + the signal that ended it.
int WaitExit(pid_t pid);

template <typename Fn>
int InChild(Fn fn) {
  return WaitExit(StartChild(fn));
}

}  // namespace journal_test

#endif
