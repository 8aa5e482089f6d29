// A printer (dfsim over TCP), a journal in a private directory, and the
// receipts the tests print with them.
#ifndef ZORBIKDF_TESTS_JOURNAL_FIXTURE_H
#define ZORBIKDF_TESTS_JOURNAL_FIXTURE_H

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "dfsim_process.h"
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

zdf_printer* OpenPrinter(const dfsim_test::DfsimProcess& sim);
zdf_journal* OpenJournal(const std::string& path);

// Receipts the printer finished (one "SUMA PLN" line each).
int PrintedReceipts(const dfsim_test::DfsimProcess& sim);
// The offset just past the first closing frame ("1;...$e") in bytes.
std::size_t ClosingEnd(const std::string& bytes);

// A directory under /tmp removed with everything in it at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  std::string Path(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Runs fn in a child process; its exit status (or 128 + signal).
template <typename Fn>
int InChild(Fn fn);
pid_t Fork();
int WaitExit(pid_t pid);

template <typename Fn>
int InChild(Fn fn) {
  pid_t pid = Fork();
  if (pid == 0) _exit(fn());
  return WaitExit(pid);
}

}  // namespace journal_test

#endif
