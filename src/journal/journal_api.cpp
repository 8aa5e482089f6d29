// Opening and closing a journal, reading it, and settling a receipt in doubt.
#include <cstring>
#include <new>

#include "journal/journal_handle.h"

namespace zdf {
namespace journal {

namespace {

thread_local std::string openMessage;

constexpr std::size_t kMaxKey = 128;
constexpr std::size_t kStatusBufferSize = 300;

bool InDoubt(std::int64_t state) { return state == ZDF_JOURNAL_IN_PROGRESS || state == ZDF_JOURNAL_UNKNOWN; }

constexpr const char kEntryColumns[] =
    "SELECT key, printer, state, created_us, updated_us, total, receipt, status_before, status_looked, "
    "printer_error FROM receipts ";

int EmitEntry(const Statement& row, zdf_journal_entry_fn fn, void* context) {
  std::string key = row.Text(0), printer = row.Text(1), receipt = row.Text(6), before = row.Text(7),
              looked = row.Text(8);
  zdf_journal_entry entry{};
  entry.key = key.c_str();
  entry.printer = printer.c_str();
  entry.state = static_cast<zdf_journal_state>(row.Int(2));
  entry.created_us = row.Int(3);
  entry.updated_us = row.Int(4);
  entry.total = row.Int(5);
  entry.receipt = receipt.c_str();
  entry.status_before = before.c_str();
  entry.status_looked = looked.c_str();
  entry.printer_error = static_cast<int>(row.Int(9));
  return fn(context, &entry);
}

}  // namespace

int Fail(zdf_journal* journal, int result, const std::string& message) {
  journal->message = message;
  return result;
}

int Succeed(zdf_journal* journal) {
  journal->message.clear();
  return ZDF_OK;
}

int FailDatabase(zdf_journal* journal, const char* doing) {
  return Fail(journal, ZDF_E_JOURNAL,
              "journal " + journal->path + ": cannot " + doing + ": " + journal->db.LastError());
}

bool ValidKey(zdf_journal* journal, const char* key) {
  if (key == nullptr || key[0] == '\0') {
    Fail(journal, ZDF_E_ARGUMENT, "key: empty");
    return false;
  }
  if (std::strlen(key) > kMaxKey) {
    Fail(journal, ZDF_E_ARGUMENT, "key: longer than 128 bytes");
    return false;
  }
  return true;
}

}  // namespace journal
}  // namespace zdf

using namespace zdf::journal;

extern "C" {

int zdf_journal_open(const char* path, zdf_journal** out) {
  if (out == nullptr) return ZDF_E_ARGUMENT;
  *out = nullptr;
  if (path == nullptr || path[0] == '\0') {
    openMessage = "path: empty";
    return ZDF_E_ARGUMENT;
  }
  zdf_journal* journal = new (std::nothrow) zdf_journal;
  if (journal == nullptr) {
    openMessage = "out of memory";
    return ZDF_E_NO_MEMORY;
  }
  journal->path = path;
  std::string message;
  if (!journal->db.Open(path, &message)) {
    openMessage = message;
    delete journal;
    return ZDF_E_JOURNAL;
  }
  openMessage.clear();
  *out = journal;
  return ZDF_OK;
}

void zdf_journal_close(zdf_journal* journal) { delete journal; }

const char* zdf_journal_message(const zdf_journal* journal) {
  return journal != nullptr ? journal->message.c_str() : openMessage.c_str();
}

int zdf_journal_resolve(zdf_journal* journal, const char* key, int printed) {
  if (journal == nullptr) return ZDF_E_ARGUMENT;
  if (!ValidKey(journal, key)) return ZDF_E_ARGUMENT;
  if (!journal->db.Exec("BEGIN IMMEDIATE")) return FailDatabase(journal, "lock the journal");
  Statement find(journal->db.Handle(), "SELECT state FROM receipts WHERE key = ?");
  find.Bind(1, std::string(key));
  int rc = find.Step();
  if (rc != SQLITE_ROW) {
    journal->db.Exec("ROLLBACK");
    if (rc == SQLITE_DONE) return Fail(journal, ZDF_E_NO_SUCH_KEY, std::string("key ") + key + ": not in the journal");
    return FailDatabase(journal, "read the receipt");
  }
  if (!InDoubt(find.Int(0))) {
    journal->db.Exec("ROLLBACK");
    return Fail(journal, ZDF_E_ARGUMENT, std::string("key ") + key + ": not in doubt, nothing to resolve");
  }
  Statement settle(journal->db.Handle(), "UPDATE receipts SET state = ?, updated_us = ? WHERE key = ?");
  settle.Bind(1, static_cast<std::int64_t>(printed != 0 ? ZDF_JOURNAL_PRINTED : ZDF_JOURNAL_NOT_PRINTED))
      .Bind(2, NowMicroseconds())
      .Bind(3, std::string(key));
  if (settle.Step() != SQLITE_DONE || !journal->db.Exec("COMMIT")) {
    journal->db.Exec("ROLLBACK");
    return FailDatabase(journal, "record the resolution");
  }
  return Succeed(journal);
}

int zdf_journal_look(zdf_journal* journal, zdf_printer* printer, const char* key) {
  if (journal == nullptr) return ZDF_E_ARGUMENT;
  if (printer == nullptr) return Fail(journal, ZDF_E_ARGUMENT, "printer: NULL");
  if (!ValidKey(journal, key)) return ZDF_E_ARGUMENT;
  unsigned char status[kStatusBufferSize];
  std::size_t length = 0;
  int read = zdf_fiscal_status_raw(printer, status, sizeof status, &length);
  if (read != ZDF_OK) return Fail(journal, read, zdf_error_message(printer));
  Statement keep(journal->db.Handle(),
                 "UPDATE receipts SET status_looked = ?, updated_us = ? WHERE key = ? AND state IN (?, ?)");
  keep.BindBlob(1, status, length)
      .Bind(2, NowMicroseconds())
      .Bind(3, std::string(key))
      .Bind(4, static_cast<std::int64_t>(ZDF_JOURNAL_IN_PROGRESS))
      .Bind(5, static_cast<std::int64_t>(ZDF_JOURNAL_UNKNOWN));
  if (keep.Step() != SQLITE_DONE) return FailDatabase(journal, "record the fiscal status");
  if (sqlite3_changes(journal->db.Handle()) == 0)
    return Fail(journal, ZDF_E_ARGUMENT, std::string("key ") + key + ": no receipt in doubt under it");
  return Succeed(journal);
}

int zdf_journal_list(zdf_journal* journal, int state, zdf_journal_entry_fn fn, void* context) {
  if (journal == nullptr) return ZDF_E_ARGUMENT;
  if (fn == nullptr) return Fail(journal, ZDF_E_ARGUMENT, "fn: NULL");
  if (state < -1 || state > ZDF_JOURNAL_INTERRUPTED)
    return Fail(journal, ZDF_E_ARGUMENT, "state: not a journal state");
  std::string sql = std::string(kEntryColumns) + (state >= 0 ? "WHERE state = ? " : "") + "ORDER BY created_us, key";
  Statement rows(journal->db.Handle(), sql.c_str());
  if (state >= 0) rows.Bind(1, static_cast<std::int64_t>(state));
  int rc;
  while ((rc = rows.Step()) == SQLITE_ROW) {
    if (EmitEntry(rows, fn, context) != 0) return Succeed(journal);
  }
  if (rc != SQLITE_DONE) return FailDatabase(journal, "list the receipts");
  return Succeed(journal);
}

int zdf_journal_show(zdf_journal* journal, const char* key, zdf_journal_entry_fn entry_fn,
                     zdf_journal_step_fn step_fn, void* context) {
  if (journal == nullptr) return ZDF_E_ARGUMENT;
  if (!ValidKey(journal, key)) return ZDF_E_ARGUMENT;
  // One read transaction, so the receipt and its steps are seen as of one moment.
  if (!journal->db.Exec("BEGIN")) return FailDatabase(journal, "read the journal");
  std::string sql = std::string(kEntryColumns) + "WHERE key = ?";
  Statement row(journal->db.Handle(), sql.c_str());
  row.Bind(1, std::string(key));
  int rc = row.Step();
  if (rc != SQLITE_ROW) {
    journal->db.Exec("ROLLBACK");
    if (rc == SQLITE_DONE) return Fail(journal, ZDF_E_NO_SUCH_KEY, std::string("key ") + key + ": not in the journal");
    return FailDatabase(journal, "read the receipt");
  }
  if (entry_fn != nullptr) EmitEntry(row, entry_fn, context);
  if (step_fn != nullptr) {
    Statement steps(journal->db.Handle(),
                    "SELECT time_us, step, item, verdict, result, printer_error FROM steps WHERE key = ? "
                    "AND attempt = (SELECT attempt FROM receipts WHERE key = ?) ORDER BY rowid");
    steps.Bind(1, std::string(key)).Bind(2, std::string(key));
    while ((rc = steps.Step()) == SQLITE_ROW) {
      zdf_journal_step step{};
      step.time_us = steps.Int(0);
      step.step = static_cast<zdf_step>(steps.Int(1));
      step.item = static_cast<size_t>(steps.Int(2));
      step.verdict = static_cast<int>(steps.Int(3));
      step.result = static_cast<int>(steps.Int(4));
      step.printer_error = static_cast<int>(steps.Int(5));
      if (step_fn(context, &step) != 0) break;
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      journal->db.Exec("ROLLBACK");
      return FailDatabase(journal, "read the receipt's commands");
    }
  }
  journal->db.Exec("COMMIT");
  return Succeed(journal);
}

}  // extern "C"
