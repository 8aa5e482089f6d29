// The journal's contract on SQLite, and what only an SQLite file can do
// wrong: be no journal at all, be read-only, sit on a full disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "journal_backend.h"
#include "journal_fixture.h"

namespace journal_test {

INSTANTIATE_TEST_SUITE_P(Backends, JournalContract, ::testing::Values(Backend::kSqlite), BackendName);

namespace {

using dfsim_test::DfsimProcess;

class Journal : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string path = dir.Path("journal.db");
};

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
