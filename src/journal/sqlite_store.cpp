// The SQLite backend.  Each of a receipt's three durable points is one
// BEGIN IMMEDIATE transaction, synced by its commit; the records of the
// commands between them ride along with the next one, so a receipt costs
// three syncs whatever its number of lines.  Before every command the path
// is checked to still name the file the connection holds: a journal removed
// or replaced under the process records nothing anyone will read again.
#include "journal/sqlite_store.h"

#include "journal/limits.h"
#include "journal/sqlite_db.h"
#include "os/file_identity.h"

namespace zdf {
namespace journal {

namespace {

// EmitEntry reads these columns by position, 0 to 9, so the order here and the indices there must
// change together. The trailing space lets a caller append its WHERE or ORDER BY.
constexpr const char kEntryColumns[] =
    "SELECT key, printer, state, created_us, updated_us, total, receipt, status_before, status_looked, "
    "printer_error FROM receipts ";

int EmitEntry(const Statement& row, zdf_journal_entry_fn fn, void* context) {
  // These strings own the text that the entry's pointers refer to. They end with this call, so the
  // callback must copy what it wants to keep.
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

// Holds one connection and the identities of its two files. A writing method checks InPlace first;
// those that need several statements then go through Begin and end in Commit or a rollback, so
// that the next Begin does not meet a transaction still open.
class SqliteStore : public Store {
 public:
  explicit SqliteStore(const std::string& path) : path_(path) {}

  // Must succeed before the other methods are used, as InPlace compares against the identities
  // taken here. The database is opened first because that is what brings the log file into being.
  bool Open(std::string* message) {
    if (!db_.Open(path_.c_str(), kLockWaitMs, message)) return false;
    std::string why;
    // The log exists from the first read in WAL mode on, and stays while
    // this connection is open.
    if (!os::IdentityOf(path_, &file_, &why) || !os::IdentityOf(path_ + "-wal", &log_, &why)) {
      *message = "journal " + path_ + ": cannot identify its file: " + why;
      return false;
    }
    return true;
  }

  // The lookup and the write share one write transaction, so two processes claiming the same new
  // key cannot both find it absent. The first inserts the row; the second then sees it and is
  // judged by its state and receipt text.
  Claim ClaimKey(const ClaimRequest& request, Attempt* attempt, Outcome* outcome) override {
    if (!InPlace(outcome) || !Begin(outcome)) return Claim::kFailed;
    Statement find(db_.Handle(), "SELECT state, receipt, attempt FROM receipts WHERE key = ?");
    find.Bind(1, request.key);
    int rc = find.Step();
    std::int64_t now = NowMicroseconds();
    if (rc == SQLITE_ROW) {
      Claim verdict = JudgeClaim(find.Int(0), find.Text(1) == request.receipt);
      if (verdict != Claim::kClaimed) {
        // Nothing was written, so the rollback only releases the lock.
        db_.Exec("ROLLBACK");
        return verdict;
      }
      // A claim on a receipt already recorded reuses its row. After attempt 1 ended as not
      // printed, this one becomes 2, the statuses and printer error of the earlier attempt are
      // cleared, and created_us and total stay as first recorded.
      attempt->number = find.Int(2) + 1;
      Statement retry(db_.Handle(),
                      "UPDATE receipts SET state = 0, printer = ?, updated_us = ?, attempt = ?, printer_error = 0, "
                      "status_before = x'', status_looked = x'' WHERE key = ?");
      retry.Bind(1, request.printer).Bind(2, now).Bind(3, attempt->number).Bind(4, request.key);
      rc = retry.Step();
    } else if (rc == SQLITE_DONE) {
      attempt->number = 1;
      Statement insert(db_.Handle(),
                       "INSERT INTO receipts(key, printer, state, created_us, updated_us, total, receipt, attempt) "
                       "VALUES (?, ?, 0, ?, ?, ?, ?, 1)");
      insert.Bind(1, request.key)
          .Bind(2, request.printer)
          .Bind(3, now)
          .Bind(4, now)
          .Bind(5, request.total)
          .Bind(6, request.receipt);
      rc = insert.Step();
    }
    // Reached by three paths: the retry, the insert, and a lookup that gave neither a row nor
    // SQLITE_DONE. In the last case neither write ran and rc still holds the lookup's error.
    if (rc != SQLITE_DONE) {
      Abandon(outcome, "record the receipt");
      return Claim::kFailed;
    }
    if (!Commit(outcome, "record the receipt")) return Claim::kFailed;
    attempt->key = request.key;
    return Claim::kClaimed;
  }

  // Writes nothing to the database. The step records wait in the attempt's pending list until
  // BeforeClosing or Settle stores them.
  bool BeforeCommand(Attempt*, Outcome* outcome) override { return InPlace(outcome); }

  // Stores the status and the pending steps in one commit, and returns true only after it. The
  // update matches the attempt number and state 0, so it does not touch a row that has since been
  // settled or claimed again.
  bool BeforeClosing(Attempt* attempt, const std::string& statusBefore, Outcome* outcome) override {
    if (!InPlace(outcome) || !Begin(outcome)) return false;
    Statement keep(db_.Handle(),
                   "UPDATE receipts SET status_before = ? WHERE key = ? AND attempt = ? AND state = 0");
    keep.BindBlob(1, statusBefore.data(), statusBefore.size()).Bind(2, attempt->key).Bind(3, attempt->number);
    if (keep.Step() != SQLITE_DONE) return Abandon(outcome, "record the closing before sending it");
    // Must be read before WriteSteps, whose inserts would replace the count of rows changed by the
    // update.
    if (sqlite3_changes(db_.Handle()) != 1) return TakenOver(attempt, outcome);
    if (!WriteSteps(attempt)) return Abandon(outcome, "record the closing before sending it");
    if (!Commit(outcome, "record the closing before sending it")) return false;
    // Cleared only after the commit. If an earlier step fails, the records stay pending and a
    // later Settle can still write them.
    attempt->pending.clear();
    return true;
  }

  // Writes the outcome together with the steps added since the last commit. The row is matched by
  // key and attempt number: once a retry has raised the number from 1 to 2, a settle from attempt
  // 1 changes no row and ends in TakenOver.
  bool Settle(Attempt* attempt, zdf_journal_state state, int printerError, Outcome* outcome) override {
    if (!InPlace(outcome) || !Begin(outcome)) return false;
    Statement settle(db_.Handle(),
                     "UPDATE receipts SET state = ?, printer_error = ?, updated_us = ? WHERE key = ? AND attempt = ?");
    settle.Bind(1, static_cast<std::int64_t>(state))
        .Bind(2, static_cast<std::int64_t>(printerError))
        .Bind(3, NowMicroseconds())
        .Bind(4, attempt->key)
        .Bind(5, attempt->number);
    if (settle.Step() != SQLITE_DONE) return Abandon(outcome, "record the receipt's outcome");
    if (sqlite3_changes(db_.Handle()) != 1) return TakenOver(attempt, outcome);
    if (!WriteSteps(attempt)) return Abandon(outcome, "record the receipt's outcome");
    if (!Commit(outcome, "record the receipt's outcome")) return false;
    attempt->pending.clear();
    return true;
  }

  // Lets a caller decide a receipt in doubt. Marked as printed, a later claim with the same
  // receipt text gets kPrinted; marked as not printed, such a claim succeeds as a new attempt. The
  // state is read and changed under one lock, so it cannot move between the two.
  Outcome Resolve(const std::string& key, bool printed) override {
    Outcome outcome;
    if (!InPlace(&outcome) || !Begin(&outcome)) return outcome;
    Statement find(db_.Handle(), "SELECT state FROM receipts WHERE key = ?");
    find.Bind(1, key);
    int rc = find.Step();
    if (rc != SQLITE_ROW) {
      db_.Exec("ROLLBACK");
      if (rc == SQLITE_DONE) return Outcome{ZDF_E_NO_SUCH_KEY, "key " + key + ": not in the journal"};
      return Failure("read the receipt");
    }
    if (!InDoubt(find.Int(0))) {
      db_.Exec("ROLLBACK");
      return Outcome{ZDF_E_ARGUMENT, "key " + key + ": not in doubt, nothing to resolve"};
    }
    Statement settle(db_.Handle(), "UPDATE receipts SET state = ?, updated_us = ? WHERE key = ?");
    settle.Bind(1, static_cast<std::int64_t>(printed ? ZDF_JOURNAL_PRINTED : ZDF_JOURNAL_NOT_PRINTED))
        .Bind(2, NowMicroseconds())
        .Bind(3, key);
    // The results of Abandon and Commit are not needed here, because both put a failure into
    // outcome, which is returned either way.
    if (settle.Step() != SQLITE_DONE) Abandon(&outcome, "record the resolution");
    else Commit(&outcome, "record the resolution");
    return outcome;
  }

  // A single UPDATE is its own transaction, so there is no Begin. The test for doubt sits in its
  // WHERE clause, which makes the check and the write one step.
  Outcome Look(const std::string& key, const std::string& status) override {
    Outcome outcome;
    if (!InPlace(&outcome)) return outcome;
    Statement keep(db_.Handle(),
                   "UPDATE receipts SET status_looked = ?, updated_us = ? WHERE key = ? AND state IN (?, ?)");
    keep.BindBlob(1, status.data(), status.size())
        .Bind(2, NowMicroseconds())
        .Bind(3, key)
        .Bind(4, static_cast<std::int64_t>(ZDF_JOURNAL_IN_PROGRESS))
        .Bind(5, static_cast<std::int64_t>(ZDF_JOURNAL_UNKNOWN));
    if (keep.Step() != SQLITE_DONE) return Failure("record the fiscal status");
    // No changed row means that the key is absent or that its receipt is no longer in doubt; the
    // message covers both.
    if (sqlite3_changes(db_.Handle()) == 0)
      return Outcome{ZDF_E_ARGUMENT, "key " + key + ": no receipt in doubt under it"};
    return outcome;
  }

  // A negative state lists the whole journal. The key as second sort column gives receipts created
  // in the same microsecond a stable order.
  Outcome List(int state, zdf_journal_entry_fn fn, void* context) override {
    Outcome outcome;
    if (!InPlace(&outcome)) return outcome;
    std::string sql =
        std::string(kEntryColumns) + (state >= 0 ? "WHERE state = ? " : "") + "ORDER BY created_us, key";
    Statement rows(db_.Handle(), sql.c_str());
    // Bound only when the text has a placeholder: binding to a missing one is an error, which Step
    // would then return instead of rows.
    if (state >= 0) rows.Bind(1, static_cast<std::int64_t>(state));
    int rc;
    while ((rc = rows.Step()) == SQLITE_ROW) {
      // A nonzero answer from the callback ends the listing early and counts as success.
      if (EmitEntry(rows, fn, context) != 0) return outcome;
    }
    if (rc != SQLITE_DONE) return Failure("list the receipts");
    return outcome;
  }

  // Either callback may be null to leave out its part. Both run while the read transaction is
  // open, so they must not call a method of this store that begins a transaction, as SQLite does
  // not nest them.
  Outcome Show(const std::string& key, zdf_journal_entry_fn entryFn, zdf_journal_step_fn stepFn,
               void* context) override {
    Outcome outcome;
    if (!InPlace(&outcome)) return outcome;
    // One read transaction, so the receipt and its steps are seen as of one moment.
    if (!db_.Exec("BEGIN")) return Failure("read the journal");
    std::string sql = std::string(kEntryColumns) + "WHERE key = ?";
    Statement row(db_.Handle(), sql.c_str());
    row.Bind(1, key);
    int rc = row.Step();
    if (rc != SQLITE_ROW) {
      db_.Exec("ROLLBACK");
      if (rc == SQLITE_DONE) return Outcome{ZDF_E_NO_SUCH_KEY, "key " + key + ": not in the journal"};
      return Failure("read the receipt");
    }
    if (entryFn != nullptr) EmitEntry(row, entryFn, context);
    if (stepFn != nullptr) {
      // Takes the steps of the receipt's current attempt: with attempt at 2, those of attempt 1
      // stay in the table but are not shown. The rowid order is the order in which WriteSteps
      // inserted them.
      Statement steps(db_.Handle(),
                      "SELECT time_us, step, item, verdict, result, printer_error FROM steps WHERE key = ? "
                      "AND attempt = (SELECT attempt FROM receipts WHERE key = ?) ORDER BY rowid");
      steps.Bind(1, key).Bind(2, key);
      while ((rc = steps.Step()) == SQLITE_ROW) {
        zdf_journal_step step{};
        step.time_us = steps.Int(0);
        step.step = static_cast<zdf_step>(steps.Int(1));
        step.item = static_cast<size_t>(steps.Int(2));
        step.verdict = static_cast<int>(steps.Int(3));
        step.result = static_cast<int>(steps.Int(4));
        step.printer_error = static_cast<int>(steps.Int(5));
        if (stepFn(context, &step) != 0) break;
      }
      // SQLITE_ROW here means that the callback stopped the loop, which is no failure.
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        db_.Exec("ROLLBACK");
        return Failure("read the receipt's commands");
      }
    }
    db_.Exec("COMMIT");
    return outcome;
  }

 private:
  // Only builds the outcome; ending an open transaction is left to the caller.
  Outcome Failure(const char* doing) const {
    return Outcome{ZDF_E_JOURNAL, "journal " + path_ + ": cannot " + doing + ": " + db_.LastError()};
  }

  bool InPlace(Outcome* outcome) const {
    // The log is compared as well as the main file, since in WAL mode commits go to the log first
    // and losing it alone would lose them.
    os::FileIdentity now;
    std::string why = "it names another file";
    if (os::IdentityOf(path_, &now, &why) && now == file_ && os::IdentityOf(path_ + "-wal", &now, &why) &&
        now == log_)
      return true;
    *outcome = Outcome{ZDF_E_JOURNAL, "journal " + path_ + ": the file was removed or replaced while open (" + why +
                                          "): nothing it records would be read again"};
    return false;
  }

  // The write lock, waited for at most kLockWaitMs.
  bool Begin(Outcome* outcome) {
    // IMMEDIATE takes the write lock at the start rather than at the first write, so what a method
    // reads after this cannot be changed by another writer before it commits.
    if (db_.Exec("BEGIN IMMEDIATE")) return true;
    *outcome = Failure("lock the journal");
    return false;
  }

  bool Commit(Outcome* outcome, const char* doing) {
    if (db_.Exec("COMMIT")) return true;
    // A failed COMMIT can leave the transaction open, so it is rolled back like any other failure.
    return Abandon(outcome, doing);
  }

  // Rolls back the open transaction, keeping SQLite's words for what failed.
  bool Abandon(Outcome* outcome, const char* doing) {
    *outcome = Failure(doing);
    db_.Exec("ROLLBACK");
    return false;
  }

  // After the update of the attempt's row: none was changed when the key
  // was taken by a later attempt meanwhile (resolved by an operator while
  // this one still printed); then this one records nothing more.
  bool TakenOver(const Attempt* attempt, Outcome* outcome) {
    *outcome = Outcome{ZDF_E_JOURNAL, "journal " + path_ + ": the key " + attempt->key +
                                          " was taken by another attempt meanwhile"};
    db_.Exec("ROLLBACK");
    return false;
  }

  // Inside the caller's transaction, which is abandoned when this fails.
  bool WriteSteps(const Attempt* attempt) {
    Statement insert(db_.Handle(),
                     "INSERT INTO steps(key, attempt, time_us, step, item, verdict, result, printer_error) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    for (const StepRecord& s : attempt->pending) {
      // SQLite refuses new bindings on a statement that has been stepped until it is reset. Before
      // the first record the call changes nothing.
      insert.Reset();
      insert.Bind(1, attempt->key)
          .Bind(2, attempt->number)
          .Bind(3, s.timeUs)
          .Bind(4, static_cast<std::int64_t>(s.step))
          .Bind(5, static_cast<std::int64_t>(s.item))
          .Bind(6, static_cast<std::int64_t>(s.verdict))
          .Bind(7, static_cast<std::int64_t>(s.result))
          .Bind(8, static_cast<std::int64_t>(s.printerError));
      if (insert.Step() != SQLITE_DONE) return false;
    }
    return true;
  }

  std::string path_;
  Database db_;
  // Set once by Open and compared by InPlace.
  os::FileIdentity file_, log_;
};

}  // namespace

// Returns null with the message set by Open when the journal cannot be used; the half-opened store
// is destroyed on the way out.
std::unique_ptr<Store> OpenSqliteStore(const std::string& path, std::string* message) {
  std::unique_ptr<SqliteStore> store(new SqliteStore(path));
  if (!store->Open(message)) return nullptr;
  return store;
}

}  // namespace journal
}  // namespace zdf
