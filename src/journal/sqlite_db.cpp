#include "journal/sqlite_db.h"

#include "journal/receipt_text_upgrade.h"

namespace zdf {
namespace journal {

namespace {

// "ZDJ1": tells the journal from any other SQLite file.
constexpr int kApplicationId = 0x5A444A31;
constexpr int kSchemaVersion = kReceiptsAsCodecVersion;
constexpr int kRetryMs = 10;

constexpr const char kSchema[] =
    "CREATE TABLE receipts("
    " key TEXT PRIMARY KEY,"
    " printer TEXT NOT NULL,"
    " state INTEGER NOT NULL,"
    " created_us INTEGER NOT NULL,"
    " updated_us INTEGER NOT NULL,"
    " total INTEGER NOT NULL,"
    " receipt TEXT NOT NULL,"
    " status_before BLOB NOT NULL DEFAULT x'',"
    " status_looked BLOB NOT NULL DEFAULT x'',"
    " printer_error INTEGER NOT NULL DEFAULT 0,"
    " attempt INTEGER NOT NULL DEFAULT 1);"
    "CREATE INDEX receipts_by_state ON receipts(state, created_us);"
    "CREATE TABLE steps("
    " key TEXT NOT NULL REFERENCES receipts(key),"
    " attempt INTEGER NOT NULL,"
    " time_us INTEGER NOT NULL,"
    " step INTEGER NOT NULL,"
    " item INTEGER NOT NULL,"
    " verdict INTEGER NOT NULL,"
    " result INTEGER NOT NULL,"
    " printer_error INTEGER NOT NULL);"
    "CREATE INDEX steps_by_key ON steps(key, attempt);";

int PragmaInt(sqlite3* db, const char* sql, bool* ok) {
  Statement query(db, sql);
  if (!query.Ok() || query.Step() != SQLITE_ROW) {
    *ok = false;
    return 0;
  }
  return static_cast<int>(query.Int(0));
}

}  // namespace

Statement::Statement(sqlite3* db, const char* sql) {
  error_ = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
  if (error_ != SQLITE_OK) statement_ = nullptr;
}

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement& Statement::Bind(int index, const std::string& text) {
  int rc = sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  if (error_ == SQLITE_OK) error_ = rc;
  return *this;
}

Statement& Statement::Bind(int index, std::int64_t value) {
  int rc = sqlite3_bind_int64(statement_, index, value);
  if (error_ == SQLITE_OK) error_ = rc;
  return *this;
}

Statement& Statement::BindBlob(int index, const void* data, std::size_t size) {
  int rc = sqlite3_bind_blob(statement_, index, data, static_cast<int>(size), SQLITE_TRANSIENT);
  if (error_ == SQLITE_OK) error_ = rc;
  return *this;
}

int Statement::Step() {
  if (statement_ == nullptr) return error_ != SQLITE_OK ? error_ : SQLITE_MISUSE;
  if (error_ != SQLITE_OK) return error_;
  int rc = sqlite3_step(statement_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) error_ = rc;
  return rc;
}

void Statement::Reset() {
  sqlite3_reset(statement_);
  if (statement_ != nullptr) error_ = SQLITE_OK;
}

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(statement_, column); }

std::string Statement::Text(int column) const {
  const void* data = sqlite3_column_blob(statement_, column);
  int size = sqlite3_column_bytes(statement_, column);
  return data != nullptr ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
}

Database::~Database() { sqlite3_close(db_); }

bool Database::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::string Database::LastError() const { return db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory"; }

bool Database::Open(const char* path, int lockWaitMs, std::string* message) {
  int rc = sqlite3_open_v2(path, &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    *message = std::string("cannot open journal ") + path + ": " + LastError();
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, lockWaitMs);
  // Reading the header is the first access: a file that is no database fails
  // here.  One statement reads all three, so that a journal another process
  // is making at this moment is seen either whole or not at all.
  int applicationId = 0, version = 0, tables = 0;
  bool ok = false;
  {
    Statement header(db_,
                     "SELECT (SELECT count(*) FROM sqlite_master), (SELECT * FROM pragma_application_id), "
                     "(SELECT * FROM pragma_user_version)");
    if (header.Ok() && header.Step() == SQLITE_ROW) {
      ok = true;
      tables = static_cast<int>(header.Int(0));
      applicationId = static_cast<int>(header.Int(1));
      version = static_cast<int>(header.Int(2));
    }
  }
  if (!ok) {
    *message = std::string("cannot read journal ") + path + ": " + LastError();
    return false;
  }
  if (tables != 0 && applicationId != kApplicationId) {
    *message = std::string(path) + " is an SQLite database but not a receipt journal";
    return false;
  }
  if (tables != 0 && version != kSchemaVersion && version != kReceiptsAsNumbersVersion) {
    *message = std::string("journal ") + path + " has schema version " + std::to_string(version) +
               ", this library reads version " + std::to_string(kSchemaVersion);
    return false;
  }
  // WAL lets a reader list the journal while a till writes to it; FULL makes
  // each commit reach the disk before the commit returns.
  // Switching a new file to WAL needs it alone; when another process is
  // making the same new journal the switch reports "locked" at once, without
  // the busy handler, so it is tried again within the same bound.
  bool walMode = false;
  for (int waited = 0; !walMode && waited <= lockWaitMs; waited += kRetryMs) {
    {
      Statement wal(db_, "PRAGMA journal_mode=WAL");
      walMode = wal.Ok() && wal.Step() == SQLITE_ROW && wal.Text(0) == "wal";
      if (walMode || (wal.Error() & 0xFF) != SQLITE_BUSY) break;
    }
    sqlite3_sleep(kRetryMs);
  }
  if (!walMode || !Exec("PRAGMA synchronous=FULL") || !Exec("PRAGMA foreign_keys=ON")) {
    *message = std::string("cannot set up journal ") + path + ": " + LastError();
    return false;
  }
  if (tables != 0 && version == kReceiptsAsNumbersVersion && !UpgradeReceiptTexts(*this, path, message)) return false;
  if (tables == 0) {
    std::string create = std::string("BEGIN IMMEDIATE;") + kSchema + "PRAGMA application_id=" +
                         std::to_string(kApplicationId) + ";PRAGMA user_version=" + std::to_string(kSchemaVersion) +
                         ";COMMIT;";
    // Two processes may create the same new journal at once: the second one
    // finds the tables made by the first once it holds the lock.
    if (!Exec(create.c_str())) {
      std::string failure = LastError();
      Exec("ROLLBACK");
      bool again = true;
      int made = PragmaInt(db_, "SELECT count(*) FROM sqlite_master WHERE name='receipts'", &again);
      if (!again || made != 1) {
        *message = std::string("cannot create journal ") + path + ": " + failure;
        return false;
      }
    }
  }
  return true;
}

}  // namespace journal
}  // namespace zdf
