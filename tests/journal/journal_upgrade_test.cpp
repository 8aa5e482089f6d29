// A journal written before receipts were kept in złoty is upgraded when it
// is opened: a receipt it holds, asked again under its key, is still the
// same receipt, and the operator reads it as the codec writes it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "journal_fixture.h"

namespace journal_test {
namespace {

using dfsim_test::DfsimProcess;

// The first schema, and the receipt text it kept for SampleReceipt.
const char kVersion1Schema[] =
    "PRAGMA application_id=1514424881; PRAGMA user_version=1;"
    "CREATE TABLE receipts(key TEXT PRIMARY KEY, printer TEXT NOT NULL, state INTEGER NOT NULL,"
    " created_us INTEGER NOT NULL, updated_us INTEGER NOT NULL, total INTEGER NOT NULL, receipt TEXT NOT NULL,"
    " status_before BLOB NOT NULL DEFAULT x'', status_looked BLOB NOT NULL DEFAULT x'',"
    " printer_error INTEGER NOT NULL DEFAULT 0, attempt INTEGER NOT NULL DEFAULT 1);"
    "CREATE INDEX receipts_by_state ON receipts(state, created_us);"
    "CREATE TABLE steps(key TEXT NOT NULL REFERENCES receipts(key), attempt INTEGER NOT NULL,"
    " time_us INTEGER NOT NULL, step INTEGER NOT NULL, item INTEGER NOT NULL, verdict INTEGER NOT NULL,"
    " result INTEGER NOT NULL, printer_error INTEGER NOT NULL);"
    "CREATE INDEX steps_by_key ON steps(key, attempt);";
// Amounts are whole numbers of grosze here, so 350 is what the upgraded text writes as "3.50".
// Every field has to agree with a default SampleReceipt, or asking again under the key would
// present a different receipt. The text holds no single quote, which lets it stand inside an SQL
// string.
const char kSampleAsNumbers[] =
    R"({"header":["Zamówienie 17"],"items":[{"name":"CHLEB","quantity":"2","rate":"A","price":350,"gross":700,)"
    R"("discount":0},{"name":"MASŁO","quantity":"1","rate":"B","price":250,"gross":250,"discount":0}],)"
    R"("closing":{"number":1,"number3":0,"number5":0,"cashier":"KASA1","payment":1000,"total":950,)"
    R"("extra_lines":[],"discount":0},"card":null})";

// A version 1 journal at path holding receipt under key as printed.
void MakeVersion1Journal(const std::string& path, const std::string& key, const std::string& receipt) {
  // Columns left out take the schema's defaults, such as attempt 1 and empty status blobs. The key
  // and the receipt are pasted between single quotes, so neither may contain one. The total is
  // fixed at 950 whatever the receipt says.
  std::string sql = std::string(kVersion1Schema) + "INSERT INTO receipts(key, printer, state, created_us, updated_us, "
                    "total, receipt) VALUES('" + key + "', '127.0.0.1:1', 1, 1, 1, 950, '" + receipt + "');";
  std::string script = path + ".sql";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // script before sqlite3 reads it. Going through a file also keeps the receipt's double quotes
  // away from the shell.
  std::ofstream(script) << sql;
  ASSERT_EQ(std::system(("sqlite3 '" + path + "' < '" + script + "'").c_str()), 0);
}

// Copies the text inside the callback, so the result does not depend on how long the entry stays
// valid. The steps are not needed, hence the null step callback.
std::string ReceiptOf(zdf_journal* journal, const char* key) {
  std::string receipt;
  auto entry = [](void* context, const zdf_journal_entry* e) {
    *static_cast<std::string*>(context) = e->receipt;
    return 0;
  };
  EXPECT_EQ(zdf_journal_show(journal, key, entry, nullptr, &receipt), ZDF_OK) << zdf_journal_message(journal);
  return receipt;
}

// Asks the sqlite3 tool and not the library under test, so the answer is what the file holds for
// any other process.
std::string UserVersion(const std::string& path) {
  std::string out = path + ".version";
  EXPECT_EQ(std::system(("sqlite3 '" + path + "' 'PRAGMA user_version' > '" + out + "'").c_str()), 0);
  std::string version;
  std::ifstream(out) >> version;
  return version;
}

TEST(JournalUpgrade, AReceiptKeptAsNumbersIsStillTheSameReceiptUnderItsKey) {
  ScratchDir dir;
  std::string path = dir.Path("journal.db");
  MakeVersion1Journal(path, "order-17", kSampleAsNumbers);

  DfsimProcess sim({"--tcp", "0"});
  zdf_printer* printer = OpenPrinter(sim);
  zdf_journal* journal = OpenJournal(path);
  // Read while the journal is still open: the upgrade must already be committed by the time the
  // open returns.
  EXPECT_EQ(UserVersion(path), "2");
  std::string shown = ReceiptOf(journal, "order-17");
  EXPECT_NE(shown.find(R"("price":"3.50")"), std::string::npos) << shown;
  EXPECT_NE(shown.find(R"("total":"9.50")"), std::string::npos) << shown;

  // Taken after both opens, so the equal size further down proves that asking again sent the
  // printer nothing.
  std::size_t sent = sim.Received().size();
  SampleReceipt sample;
  zdf_receipt_result result{};
  // Starts at -1, a value the check would reject, so the 1 has to be written by the call itself.
  int already = -1;
  EXPECT_EQ(zdf_print_receipt_once(printer, journal, "order-17", &sample.receipt, &result, &already), ZDF_OK)
      << zdf_journal_message(journal);
  EXPECT_EQ(already, 1);
  EXPECT_EQ(sim.Received().size(), sent);
  zdf_journal_close(journal);
  zdf_close(printer);
}

TEST(JournalUpgrade, AStoredReceiptThatCannotBeReadLeavesTheFileAsItWas) {
  ScratchDir dir;
  std::string path = dir.Path("journal.db");
  // Valid JSON, but items is a string where a list belongs, so the text parses and still cannot be
  // read as a receipt.
  MakeVersion1Journal(path, "order-9", R"({"header":[],"items":"torn"})");
  zdf_journal* journal = nullptr;
  EXPECT_EQ(zdf_journal_open(path.c_str(), &journal), ZDF_E_JOURNAL);
  EXPECT_EQ(journal, nullptr);
  std::string message = zdf_journal_message(nullptr);
  EXPECT_NE(message.find("the receipt under key order-9 cannot be read to upgrade the journal"), std::string::npos)
      << message;
  // The version must still be 1 after the refusal: an upgrade that stops at one receipt may not
  // leave the file marked as upgraded.
  EXPECT_EQ(UserVersion(path), "1");
}

}  // namespace
}  // namespace journal_test
