/*
 * Gives each contract test its journal location: a file path in the test's scratch folder for
 * SQLite, or the URI of the test's own database for PostgreSQL, skipping the test when that
 * database is not ready.
 */
#include "journal_backend.h"

namespace journal_test {

void JournalContract::SetUp() {
  if (GetParam() == Backend::kSqlite) {
    location_ = dir_.Path("journal.db");
    return;
  }
  database_.reset(new TestDatabase);
  if (!database_->Ready()) {
    GTEST_SKIP() << "no PostgreSQL server for the tests: scripts/suites/45-postgresql.sh starts one and names it in "
                    "ZDF_TEST_PG_HOST, ZDF_TEST_PG_PORT and ZDF_TEST_PG_USER";
  }
  location_ = database_->Uri();
}

std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::kSqlite ? "SQLite" : "PostgreSQL";
}

}  // namespace journal_test
