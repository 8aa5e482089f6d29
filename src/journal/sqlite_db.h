// The SQLite journal's database: one connection, its schema, and prepared
// statements over it.
#ifndef ZORBIKDF_JOURNAL_SQLITE_DB_H
#define ZORBIKDF_JOURNAL_SQLITE_DB_H

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace zdf {
namespace journal {

// One prepared statement, finalised when it goes out of scope.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ok() const { return statement_ != nullptr; }
  Statement& Bind(int index, const std::string& text);
  Statement& Bind(int index, std::int64_t value);
  Statement& BindBlob(int index, const void* data, std::size_t size);
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step();
  // Ready to run again with new bindings.
  void Reset();
  std::int64_t Int(int column) const;
  std::string Text(int column) const;
  // The first bind or step error, or SQLITE_OK.
  int Error() const { return error_; }

 private:
  sqlite3_stmt* statement_ = nullptr;
  int error_ = SQLITE_OK;
};

class Database {
 public:
  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens path, creating the schema when the file is new.  False with
  // *message set when the file cannot serve as a journal.  lockWaitMs bounds
  // each wait for another connection's lock.
  bool Open(const char* path, int lockWaitMs, std::string* message);
  sqlite3* Handle() const { return db_; }
  // Runs one or more statements without results.
  bool Exec(const char* sql);
  // The connection's last error in words.
  std::string LastError() const;

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace journal
}  // namespace zdf

#endif
