// The journal's database: one SQLite connection, its schema, and the few
// statements the journal runs.  Every write is its own committed transaction
// (or a BEGIN IMMEDIATE block) so that what the journal says is on disk
// before the next byte goes to the printer.
#ifndef ZORBIKDF_JOURNAL_JOURNAL_DB_H
#define ZORBIKDF_JOURNAL_JOURNAL_DB_H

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
  // *message set when the file cannot serve as a journal.
  bool Open(const char* path, std::string* message);
  sqlite3* Handle() const { return db_; }
  // Runs one or more statements without results.
  bool Exec(const char* sql);
  // The connection's last error in words.
  std::string LastError() const;

 private:
  sqlite3* db_ = nullptr;
};

// Microseconds since 1970 by the system's real-time clock.
std::int64_t NowMicroseconds();

}  // namespace journal
}  // namespace zdf

#endif
