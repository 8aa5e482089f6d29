// The journal's contract on PostgreSQL, and what only a database across a
// network can do wrong: go away in the middle of a receipt, be restarted,
// be unreachable, hold tables of a newer version.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "journal_backend.h"
#include "journal_fixture.h"

namespace journal_test {

// Runs the shared JournalContract cases with PostgreSQL as their one parameter.
INSTANTIATE_TEST_SUITE_P(Backends, JournalContract, ::testing::Values(Backend::kPostgresql), BackendName);

namespace {

using dfsim_test::DfsimProcess;

// GoogleTest builds a new fixture object for each test, so the TestDatabase exists before SetUp
// asks whether it is ready and lasts until the test body is done.
class PostgresJournal : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so a machine without a server reports
    // these tests as skipped and not as failed.
    if (!database.Ready()) GTEST_SKIP() << "no PostgreSQL server for the tests (scripts/suites/45-postgresql.sh)";
  }
  TestDatabase database;
};

struct ConnectionFault {
  const char* name;
  std::function<void(const TestDatabase&)> strike;
};

void RestartServer(const TestDatabase&) {
  const char* restart = std::getenv("ZDF_TEST_PG_RESTART");
  // Checked before use, because building a std::string from a null pointer is undefined. A fatal
  // assertion returns from this function only, which is why it has to return void.
  ASSERT_NE(restart, nullptr) << "ZDF_TEST_PG_RESTART names the command that restarts the test server";
  ASSERT_EQ(std::system((std::string(restart) + " >/dev/null").c_str()), 0);
}

void CutConnection(const TestDatabase& database) {
  // The count has to be exactly 1: 0 would mean that the child had no connection to cut, and 2
  // that another journal is open on the same database. The parent therefore opens its own journal
  // only after the strike.
  std::string cut = database.Run(
      "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE application_name = 'zorbikdf journal' "
      "AND datname = current_database()");
  ASSERT_EQ(cut, "1") << "the receipt's own connection was cut";
}

// The database goes away once the printer holds the header: the receipt stops
// before its next command and is cancelled, nothing is printed, the key's
// state says so (interrupted) or leaves it in doubt, and asking again ends
// with one receipt.
TEST_F(PostgresJournal, ALostConnectionMidReceiptStopsTheReceiptBeforeItsNextCommand) {
  Exchange reference = ReferenceExchange();
  const ConnectionFault faults[] = {
      {"server restarted", RestartServer},
      {"connection cut", CutConnection},
  };
  for (const ConnectionFault& fault : faults) {
    SCOPED_TRACE(fault.name);
    std::string location = database.Uri();
    // Both faults use the same database, so each needs a key of its own. Under a shared key the
    // second round would meet the receipt that the first round printed at its end.
    std::string key = std::string("cut/") + fault.name;
    DfsimProcess sim({"--tcp", "0", "--baud", "9600"});
    // Printing blocks, so it runs in a child while the parent watches the bytes arrive and
    // strikes. The child works on its own copy of the memory and answers through its exit status
    // alone: 0 for the expected error and outcome, 10 for any other result, 99 for an exception.
    pid_t child = StartChild([&] {
      zdf_printer* printer = OpenPrinter(sim);
      zdf_journal* journal = OpenJournal(location);
      SampleReceipt sample;
      zdf_receipt_result result{};
      int rc = zdf_print_receipt_once(printer, journal, key.c_str(), &sample.receipt, &result, nullptr);
      std::fprintf(stderr, "%s: %s\n", fault.name, zdf_journal_message(journal));
      zdf_journal_close(journal);
      zdf_close(printer);
      return rc == ZDF_E_JOURNAL && result.outcome == ZDF_RECEIPT_INTERRUPTED ? 0 : 10;
    });
    // The count runs from the printer's first byte, the open included, just as the reference was
    // recorded. Only the offset is taken from the reference, which ran without the --baud setting.
    WaitReceived(sim, reference.HeaderEnd());
    fault.strike(database);
    EXPECT_EQ(WaitExit(child), 0);
    // Bytes the child wrote may still be on their way when it has exited; reading earlier could
    // miss the cancel.
    WaitQuiet(sim);
    std::string received = sim.Received();
    std::size_t header = received.find("$h", reference.opened);
    ASSERT_NE(header, std::string::npos);
    // Searching from the header on means that a cancel sent before the receipt was opened would
    // not satisfy this.
    EXPECT_NE(received.find(kCancelFrame, header), std::string::npos) << "the open receipt was cancelled";
    EXPECT_THROW(ClosingEnd(received), std::exception) << "no closing was written";
    EXPECT_EQ(PrintedReceipts(sim), 0);

    zdf_printer* printer = OpenPrinter(sim);
    zdf_journal* journal = OpenJournal(location);
    zdf_journal_state state = Show(journal, key.c_str()).state;
    EXPECT_TRUE(state == ZDF_JOURNAL_INTERRUPTED || state == ZDF_JOURNAL_IN_PROGRESS) << state;
    SampleReceipt sample;
    int rc = zdf_print_receipt_once(printer, journal, key.c_str(), &sample.receipt, nullptr, nullptr);
    if (rc == ZDF_E_IN_DOUBT) {
      // The checks above have shown that nothing was printed, so the doubt is settled with 0 and
      // the same key can be asked again.
      ASSERT_EQ(zdf_journal_resolve(journal, key.c_str(), 0), ZDF_OK);
      rc = zdf_print_receipt_once(printer, journal, key.c_str(), &sample.receipt, nullptr, nullptr);
    }
    EXPECT_EQ(rc, ZDF_OK) << zdf_journal_message(journal);
    // The simulator has run since before the fault, so this counts both attempts: 0 from the first
    // and 1 from the second.
    EXPECT_EQ(PrintedReceipts(sim), 1);
    zdf_journal_close(journal);
    zdf_close(printer);
  }
}

TEST_F(PostgresJournal, TablesOfANewerVersionAreRefusedByName) {
  // Opening once puts the tables in place, so that the update has a version row to change.
  zdf_journal_close(OpenJournal(database.KeywordString()));
  database.Run("UPDATE zdf_journal_version SET version = 99");
  zdf_journal* journal = nullptr;
  EXPECT_EQ(zdf_journal_open(database.KeywordString().c_str(), &journal), ZDF_E_JOURNAL);
  EXPECT_EQ(journal, nullptr);
  EXPECT_NE(std::string(zdf_journal_message(nullptr)).find("version 99"), std::string::npos)
      << zdf_journal_message(nullptr);
}

// A database that cannot be reached is told at the open, within the bound,
// with the location named and its password hidden.
TEST_F(PostgresJournal, AnUnreachableDatabaseIsRefusedWithItsLocationAndNoPassword) {
  // One missing folder in the two spellings of a location, URI and keywords. A host that begins
  // with a slash is a socket directory to PostgreSQL's client library, so the attempt needs no
  // network and no name lookup.
  const std::string locations[] = {
      "postgresql://zdf:secret@/nowhere?host=/nonexistent-folder&port=1",
      "host=/nonexistent-folder port=1 user=zdf password=secret dbname=nowhere",
  };
  for (const std::string& location : locations) {
    SCOPED_TRACE(location);
    zdf_journal* journal = nullptr;
    EXPECT_EQ(zdf_journal_open(location.c_str(), &journal), ZDF_E_JOURNAL);
    std::string message = zdf_journal_message(nullptr);
    EXPECT_NE(message.find("cannot connect"), std::string::npos) << message;
    EXPECT_NE(message.find("/nonexistent-folder"), std::string::npos) << message;
    // The word occurs in each location only as the password, so finding it anywhere in the message
    // means that the password was shown.
    EXPECT_EQ(message.find("secret"), std::string::npos) << message;
    EXPECT_EQ(zdf_journal_location_is_file(location.c_str()), 0);
  }
}

// dfcli takes a database where a journal file goes: the journal commands
// read it (and do not look for it on the disk).
TEST_F(PostgresJournal, DfcliReadsAJournalInTheDatabase) {
  DfsimProcess sim({"--tcp", "0"});
  zdf_printer* printer = OpenPrinter(sim);
  zdf_journal* journal = OpenJournal(database.KeywordString());
  SampleReceipt sample;
  ASSERT_EQ(zdf_print_receipt_once(printer, journal, "order-99", &sample.receipt, nullptr, nullptr), ZDF_OK);
  // Closed before dfcli starts, so what the command lists has to come from the database and not
  // from this process.
  zdf_journal_close(journal);
  zdf_close(printer);
  for (const std::string& location : {database.Uri(), database.KeywordString()}) {
    SCOPED_TRACE(location);
    // The single quotes hold the location together in the shell, since the keyword form contains
    // spaces. Errors are sent into the same pipe so that a failing check can show them.
    std::string command = std::string(DFCLI_PATH) + " journal list --journal '" + location + "' 2>&1";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string listed;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) listed += buffer;
    EXPECT_EQ(pclose(out), 0) << listed;
    EXPECT_NE(listed.find("order-99"), std::string::npos) << listed;
  }
}

// The Python package takes the database's location where a path goes.
TEST_F(PostgresJournal, ThePythonPackageReadsAJournalInTheDatabase) {
#ifdef ZDF_SANITIZED
  GTEST_SKIP() << "python3 cannot load the sanitized libraries; the plain build runs this case";
#endif
  DfsimProcess sim({"--tcp", "0"});
  zdf_printer* printer = OpenPrinter(sim);
  zdf_journal* journal = OpenJournal(database.Uri());
  SampleReceipt sample;
  ASSERT_EQ(zdf_print_receipt_once(printer, journal, "order-7", &sample.receipt, nullptr, nullptr), ZDF_OK);
  zdf_journal_close(journal);
  zdf_close(printer);
  // The script ends up between double quotes in a shell command, so its Python strings use single
  // quotes only. The location is passed as an argument and so needs no quoting inside the script.
  std::string script =
      "import sys, zorbikdf\n"
      "with zorbikdf.Journal(sys.argv[1]) as journal:\n"
      "    entry = journal.show('order-7')\n"
      "    print(entry.key, entry.state.name, len(journal.list(zorbikdf.JournalState.PRINTED)))\n";
  std::string command = "PYTHONPATH='" PYTHON_SOURCE "' ZORBIKDF_LIBRARY='" CORE_LIBRARY
                        "' ZORBIKDF_JOURNAL_LIBRARY='" JOURNAL_LIBRARY "' python3 -c \"" + script + "\" '" +
                        database.Uri() + "' 2>&1";
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string said;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, out) != nullptr) said += buffer;
  EXPECT_EQ(pclose(out), 0) << said;
  // The whole output is compared, with error output merged in, so even a warning from Python fails
  // the test.
  EXPECT_EQ(said, "order-7 PRINTED 1\n");
}

}  // namespace
}  // namespace journal_test
