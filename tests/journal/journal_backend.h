// The backends the journal's contract runs on, and a fresh journal on one of
// them for each test: an SQLite file in a private folder, or a database of
// its own on the PostgreSQL server that the test command started (named by
// ZDF_TEST_PG_HOST, ZDF_TEST_PG_PORT and ZDF_TEST_PG_USER).
#ifndef ZORBIKDF_TESTS_JOURNAL_BACKEND_H
#define ZORBIKDF_TESTS_JOURNAL_BACKEND_H

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scratch_dir.h"

namespace journal_test {

enum class Backend { kSqlite, kPostgresql };

// A database made for one test and dropped after it.
class TestDatabase {
 public:
  // Skips the test with a line saying why when no server was started.
  TestDatabase();
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  bool Ready() const { return !name_.empty(); }
  // As a URI, or as a libpq keyword/value string.
  std::string Uri() const;
  std::string KeywordString() const;
  // Runs sql on the test's database (or, admin, on the server's own); the
  // first column of the first row, "" when none.  Fails the test on error.
  std::string Run(const std::string& sql, bool admin = false) const;

 private:
  std::string host_, port_, user_, name_;
};

class JournalContract : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override;
  const std::string& location() const { return location_; }

 private:
  dfsim_test::ScratchDir dir_;
  std::unique_ptr<TestDatabase> database_;
  std::string location_;
};

std::string BackendName(const ::testing::TestParamInfo<Backend>& info);

}  // namespace journal_test

#endif
