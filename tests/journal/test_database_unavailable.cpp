// Where the journal is built without its PostgreSQL backend: no test
// database, and the PostgreSQL cases skip saying so.
#include "journal_backend.h"

namespace journal_test {

TestDatabase::TestDatabase() = default;
TestDatabase::~TestDatabase() = default;
std::string TestDatabase::Uri() const { return std::string(); }
std::string TestDatabase::KeywordString() const { return std::string(); }
std::string TestDatabase::Run(const std::string&, bool) const { return std::string(); }

}  // namespace journal_test
