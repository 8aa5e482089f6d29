#include "journal_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace journal_test {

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
  if (zdf_open_tcp("127.0.0.1", static_cast<unsigned>(sim.TcpPort()), 2000, 2000, &printer) != ZDF_OK)
    throw std::runtime_error(std::string("open: ") + zdf_error_message(nullptr));
  return printer;
}

zdf_journal* OpenJournal(const std::string& path) {
  zdf_journal* journal = nullptr;
  if (zdf_journal_open(path.c_str(), &journal) != ZDF_OK)
    throw std::runtime_error(std::string("journal: ") + zdf_journal_message(nullptr));
  return journal;
}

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
