/*
 * Gives a test its own PostgreSQL database, created on construction and dropped on destruction.
 * The server comes from three environment variables; if one is unset or empty, nothing is created.
 * Statements go through Run, which reports errors as test failures.
 */
#include "journal_backend.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace journal_test {

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::atomic<int> made{0};

}  // namespace

TestDatabase::TestDatabase() : host_(Env("ZDF_TEST_PG_HOST")), port_(Env("ZDF_TEST_PG_PORT")), user_(Env("ZDF_TEST_PG_USER")) {
  if (host_.empty() || port_.empty() || user_.empty()) return;
  // Process id and counter keep names apart across parallel processes and within one: process 4242
  // makes zdf_test_4242_0, then zdf_test_4242_1.
  std::string name = "zdf_test_" + std::to_string(getpid()) + "_" + std::to_string(made++);
  Run("CREATE DATABASE " + name, true);
  if (!::testing::Test::HasFailure()) name_ = name;
}

TestDatabase::~TestDatabase() {
  if (Ready()) Run("DROP DATABASE " + name_ + " WITH (FORCE)", true);
}

std::string TestDatabase::Uri() const {
  // The host goes in the query part because a socket directory's slashes would break the authority
  // part.
  return "postgresql://" + user_ + "@/" + name_ + "?host=" + host_ + "&port=" + port_;
}

std::string TestDatabase::KeywordString() const {
  return "host=" + host_ + " port=" + port_ + " user=" + user_ + " dbname=" + name_;
}

// Opens a fresh connection per call, so session state doesn't carry over. Returns the first row's
// first column, or empty text.
std::string TestDatabase::Run(const std::string& sql, bool admin) const {
  std::string conninfo =
      "host=" + host_ + " port=" + port_ + " user=" + user_ + " dbname=" + (admin ? "postgres" : name_);
  PGconn* conn = PQconnectdb(conninfo.c_str());
  std::string value;
  if (PQstatus(conn) != CONNECTION_OK) {
    ADD_FAILURE() << "cannot connect to the test server: " << PQerrorMessage(conn);
  } else {
    PGresult* result = PQexec(conn, sql.c_str());
    ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
      ADD_FAILURE() << sql << ": " << PQresultErrorMessage(result);
    else if (PQntuples(result) > 0)
      value = PQgetvalue(result, 0, 0);
    PQclear(result);
  }
  PQfinish(conn);
  return value;
}

}  // namespace journal_test
