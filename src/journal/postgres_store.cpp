// The PostgreSQL backend.  Its writes cross a network, so besides the three
// durable points it writes each command's record before the command: a lost
// connection stops the receipt before its next command.  Only the durable
// points (and an operator's resolution) wait for the server's disk; the
// session's other commits do not (synchronous_commit off), and a server that
// crashes loses at most those, leaving the key claimed: in doubt.  Every write is one
// statement (its own transaction) except the re-claim of a key, which locks
// the key's row; two processes claiming one key at once meet at the row's
// primary key, and the second finds the first's claim.  Every write of an
// attempt names the attempt, so a process that lost its key to another
// (resolved by an operator while it still printed) writes nothing more.
#include "journal/postgres_store.h"

#include "journal/limits.h"
#include "journal/location.h"
#include "journal/postgres_connection.h"

namespace zdf {
namespace journal {

namespace {

// The version of the tables below; a database of a newer one is refused.
constexpr int kSchemaVersion = 1;
// Held while the tables are made, so that two first opens make them once.
constexpr const char kSchemaLock[] = "SELECT pg_advisory_xact_lock(1514424881)";

// The step table keeps the steps of every attempt at a key, told apart by attempt; seq gives their
// order, so it does not hang on the clock behind time_us. No IF NOT EXISTS is needed, because
// PrepareSchema runs this only after it has found no version table while holding kSchemaLock.
constexpr const char kSchema[] =
    "CREATE TABLE zdf_journal_version(version integer NOT NULL);"
    "CREATE TABLE zdf_journal_receipts("
    " key text PRIMARY KEY,"
    " printer text NOT NULL,"
    " state integer NOT NULL,"
    " created_us bigint NOT NULL,"
    " updated_us bigint NOT NULL,"
    " total bigint NOT NULL,"
    " receipt text NOT NULL,"
    " status_before bytea NOT NULL DEFAULT ''::bytea,"
    " status_looked bytea NOT NULL DEFAULT ''::bytea,"
    " printer_error integer NOT NULL DEFAULT 0,"
    " attempt bigint NOT NULL DEFAULT 1);"
    "CREATE INDEX zdf_journal_receipts_by_state ON zdf_journal_receipts(state, created_us);"
    "CREATE TABLE zdf_journal_steps("
    " seq bigserial PRIMARY KEY,"
    " key text NOT NULL REFERENCES zdf_journal_receipts(key),"
    " attempt bigint NOT NULL,"
    " time_us bigint NOT NULL,"
    " step integer NOT NULL,"
    " item bigint NOT NULL,"
    " verdict integer NOT NULL,"
    " result integer NOT NULL,"
    " printer_error integer NOT NULL);"
    "CREATE INDEX zdf_journal_steps_by_key ON zdf_journal_steps(key, attempt, seq);";

// EmitEntry reads these columns by position, 0 for key up to 9 for printer_error, so a change of
// order here must be made there too. The text ends in a space because callers append WHERE or
// ORDER BY directly.
constexpr const char kEntryColumns[] =
    "SELECT key, printer, state, created_us, updated_us, total, receipt, status_before, status_looked, "
    "printer_error FROM zdf_journal_receipts ";

// Returns what the callback returned; List stops at the first nonzero value.
int EmitEntry(const Rows& rows, int row, zdf_journal_entry_fn fn, void* context) {
  // These strings own the text that entry's pointers refer to. They end with this call, so a
  // callback must copy whatever it wants to keep.
  std::string key = rows.Text(row, 0), printer = rows.Text(row, 1), receipt = rows.Text(row, 6),
              before = rows.Bytes(row, 7), looked = rows.Bytes(row, 8);
  zdf_journal_entry entry{};
  entry.key = key.c_str();
  entry.printer = printer.c_str();
  entry.state = static_cast<zdf_journal_state>(rows.Int(row, 2));
  entry.created_us = rows.Int(row, 3);
  entry.updated_us = rows.Int(row, 4);
  entry.total = rows.Int(row, 5);
  entry.receipt = receipt.c_str();
  entry.status_before = before.c_str();
  entry.status_looked = looked.c_str();
  entry.printer_error = static_cast<int>(rows.Int(row, 9));
  return fn(context, &entry);
}

// "INSERT the pending steps of the attempt ($1 key, $2 attempt) if the
// receipt is still this attempt's and in progress": the statement's tail
// after a WITH clause, or alone.
std::string InsertSteps(const Attempt& attempt, std::vector<Param>* params, const char* guard) {
  // At least one step must be pending, since an empty VALUES list is not valid SQL: Settle checks
  // for that, and BeforeStep adds a record before it calls the store. params must already hold the
  // key and the attempt as its first two.
  std::string sql =
      "INSERT INTO zdf_journal_steps(key, attempt, time_us, step, item, verdict, result, printer_error) "
      "SELECT $1, $2::bigint, v.* FROM (VALUES ";
  for (std::size_t i = 0; i < attempt.pending.size(); ++i) {
    const StepRecord& s = attempt.pending[i];
    std::size_t n = params->size();
    // Adds the value and returns the placeholder of that same value, so the two match in whatever
    // order the calls below are evaluated. With two parameters already there, the first step takes
    // $3 to $8 and the second $9 to $14.
    auto next = [&](std::int64_t value) {
      params->push_back(Param::Int(value));
      return "$" + std::to_string(++n);
    };
    sql += i == 0 ? "(" : ",(";
    sql += next(s.timeUs) + "::bigint," + next(s.step) + "::integer," + next(static_cast<std::int64_t>(s.item)) +
           "::bigint," + next(s.verdict) + "::integer," + next(s.result) + "::integer," + next(s.printerError) +
           "::integer)";
  }
  // When the guard finds no row, none of the steps is inserted and the statement changes 0 rows,
  // which WriteSteps takes as the key being lost. Otherwise all of them go in together.
  return sql + ") AS v WHERE EXISTS (" + guard + ")";
}

// All calls share one connection, so a method that sends BEGIN ends its transaction with COMMIT or
// Abandon before it returns; otherwise the next call would run inside it.
class PostgresStore : public Store {
 public:
  explicit PostgresStore(const std::string& location)
      : location_(location), shown_("journal " + LocationForMessages(location)) {}

  // The tables are checked or made here, once for each store; a later reconnect does not look at
  // them again. message is set only on failure.
  bool Open(std::string* message) {
    Outcome outcome;
    if (!Connect(&outcome) || !PrepareSchema(&outcome)) {
      *message = outcome.message;
      return false;
    }
    return true;
  }

  // Inserts first and looks afterwards: a lookup before the insert would let two processes both
  // find the key free. Only a key that is already there goes on to the locked read and JudgeClaim.
  Claim ClaimKey(const ClaimRequest& request, Attempt* attempt, Outcome* outcome) override {
    if (!Connect(outcome)) return Claim::kFailed;
    std::string now = std::to_string(NowMicroseconds());
    Rows rows;
    std::string error;
    if (!db_.ExecDurable("INSERT INTO zdf_journal_receipts(key, printer, state, created_us, updated_us, total, receipt, "
                  "attempt) VALUES ($1, $2, 0, $3, $3, $4, $5, 1) ON CONFLICT (key) DO NOTHING",
                  {Param::Text(request.key), Param::Text(request.printer), Param::Text(now), Param::Int(request.total),
                   Param::Text(request.receipt)},
                  kLockWaitMs, &rows, &error)) {
      *outcome = Failure("record the receipt", error);
      return Claim::kFailed;
    }
    attempt->key = request.key;
    // ON CONFLICT DO NOTHING reports a known key as 0 changed rows and not as an error, so 1 means
    // that this call made the row.
    if (rows.Changed() == 1) {
      attempt->number = 1;
      return Claim::kClaimed;
    }
    // The key is known: judged and taken again under its row's lock.
    if (!db_.Exec("BEGIN; SET LOCAL synchronous_commit TO on", kLockWaitMs, &error) ||
        !db_.Exec("SELECT state, receipt, attempt FROM zdf_journal_receipts WHERE key = $1 FOR UPDATE",
                  {Param::Text(request.key)}, kLockWaitMs, &rows, &error) ||
        rows.Count() != 1) {
      *outcome = Failure("read the receipt", error.empty() ? "the key's row is gone" : error);
      Abandon();
      return Claim::kFailed;
    }
    // The receipts are compared as encoded text, so any difference in that text makes it a
    // different receipt. The row stays locked until the transaction ends, so the state judged here
    // is still the state when the UPDATE below runs.
    Claim verdict = JudgeClaim(rows.Int(0, 0), rows.Text(0, 1) == request.receipt);
    if (verdict != Claim::kClaimed) {
      Abandon();
      return verdict;
    }
    // A new number shuts out the attempt before it: if the row held 3, this one becomes 4, and a
    // write that still names attempt 3 matches no row.
    attempt->number = rows.Int(0, 2) + 1;
    // Clears what the earlier attempt left in the row, so that its statuses and printer error are
    // not read as this one's. created_us stays, and with it the receipt's place in List.
    if (!db_.Exec("UPDATE zdf_journal_receipts SET state = 0, printer = $2, updated_us = $3, attempt = $4, "
                  "printer_error = 0, status_before = ''::bytea, status_looked = ''::bytea WHERE key = $1",
                  {Param::Text(request.key), Param::Text(request.printer), Param::Text(now),
                   Param::Int(attempt->number)},
                  kLockWaitMs, &rows, &error) ||
        !db_.Exec("COMMIT", kLockWaitMs, &error)) {
      *outcome = Failure("record the receipt", error);
      Abandon();
      return Claim::kFailed;
    }
    return Claim::kClaimed;
  }

  // Waits for the server's answer but not for its disk. The pending steps usually include the
  // verdict on the previous command, which AfterStep only queues.
  bool BeforeCommand(Attempt* attempt, Outcome* outcome) override {
    std::vector<Param> params{Param::Text(attempt->key), Param::Int(attempt->number)};
    std::string sql = InsertSteps(*attempt, &params, kStillOurs);
    return WriteSteps(attempt, sql, params, false, "record a command before sending it", outcome);
  }

  bool BeforeClosing(Attempt* attempt, const std::string& statusBefore, Outcome* outcome) override {
    std::vector<Param> params{Param::Text(attempt->key), Param::Int(attempt->number)};
    // The guard reads what the UPDATE returned, because the parts of one statement see the same
    // snapshot and learn of each other's changes only through RETURNING.
    std::string sql = InsertSteps(*attempt, &params, "SELECT 1 FROM marked");
    params.push_back(Param::Bytes(statusBefore));
    // The status is added after the steps and takes the next free number: two pending steps use $3
    // to $14, so it becomes $15. The mark on the receipt and the closing's step are one statement,
    // so neither is stored without the other.
    sql = "WITH marked AS (UPDATE zdf_journal_receipts SET status_before = $" + std::to_string(params.size()) +
          " WHERE key = $1 AND attempt = $2 AND state = 0 RETURNING key) " + sql;
    return WriteSteps(attempt, sql, params, true, "record the closing before sending it", outcome);
  }

  bool Settle(Attempt* attempt, zdf_journal_state state, int printerError, Outcome* outcome) override {
    // What was sent has happened; its record is worth a new connection.
    if (!Connect(outcome)) return false;
    std::vector<Param> params{Param::Text(attempt->key), Param::Int(attempt->number)};
    std::string update = "UPDATE zdf_journal_receipts SET state = $3, printer_error = $4, updated_us = $5 "
                         "WHERE key = $1 AND attempt = $2";
    // These three must be added before InsertSteps is called: the update names them as $3 to $5,
    // and the steps' placeholders then go on from $6.
    params.push_back(Param::Int(state));
    params.push_back(Param::Int(printerError));
    params.push_back(Param::Int(NowMicroseconds()));
    std::string sql = update;
    // With no steps pending the update runs alone and its own row is counted; with steps, the
    // inserted rows are. Either way 0 means that no receipt matched the key and attempt.
    if (!attempt->pending.empty()) sql = "WITH settled AS (" + update + " RETURNING key) " +
                                         InsertSteps(*attempt, &params, "SELECT 1 FROM settled");
    return WriteSteps(attempt, sql, params, true, "record the receipt's outcome", outcome);
  }

  Outcome Resolve(const std::string& key, bool printed) override {
    Outcome outcome;
    if (!Connect(&outcome)) return outcome;
    Rows rows;
    std::string error;
    // The state is tested in the UPDATE itself, so nothing can change it between the test and the
    // write.
    if (!db_.ExecDurable("UPDATE zdf_journal_receipts SET state = $2, updated_us = $3 WHERE key = $1 AND state IN (0, 4)",
                  {Param::Text(key), Param::Int(printed ? ZDF_JOURNAL_PRINTED : ZDF_JOURNAL_NOT_PRINTED),
                   Param::Int(NowMicroseconds())},
                  kLockWaitMs, &rows, &error))
      return Failure("record the resolution", error);
    if (rows.Changed() == 1) return outcome;
    // No row changed, either because the key is unknown or because its state is another one; this
    // query only picks the right error.
    if (!db_.Exec("SELECT 1 FROM zdf_journal_receipts WHERE key = $1", {Param::Text(key)}, kLockWaitMs, &rows, &error))
      return Failure("read the receipt", error);
    if (rows.Count() == 0) return Outcome{ZDF_E_NO_SUCH_KEY, "key " + key + ": not in the journal"};
    return Outcome{ZDF_E_ARGUMENT, "key " + key + ": not in doubt, nothing to resolve"};
  }

  Outcome Look(const std::string& key, const std::string& status) override {
    Outcome outcome;
    if (!Connect(&outcome)) return outcome;
    Rows rows;
    std::string error;
    if (!db_.ExecDurable("UPDATE zdf_journal_receipts SET status_looked = $2, updated_us = $3 WHERE key = $1 "
                  "AND state IN (0, 4)",
                  {Param::Text(key), Param::Bytes(status), Param::Int(NowMicroseconds())}, kLockWaitMs, &rows, &error))
      return Failure("record the fiscal status", error);
    if (rows.Changed() == 0) return Outcome{ZDF_E_ARGUMENT, "key " + key + ": no receipt in doubt under it"};
    return outcome;
  }

  // A negative state lists all receipts. The key in the ordering settles ties between receipts
  // created in the same microsecond. A callback that stops the list early still gets a successful
  // outcome.
  Outcome List(int state, zdf_journal_entry_fn fn, void* context) override {
    Outcome outcome;
    if (!Connect(&outcome)) return outcome;
    Rows rows;
    std::string error;
    std::vector<Param> params;
    if (state >= 0) params.push_back(Param::Int(state));
    std::string sql = std::string(kEntryColumns) + (state >= 0 ? "WHERE state = $1 " : "") + "ORDER BY created_us, key";
    if (!db_.Exec(sql, params, kLockWaitMs, &rows, &error)) return Failure("list the receipts", error);
    for (int i = 0; i < rows.Count(); ++i) {
      if (EmitEntry(rows, i, fn, context) != 0) break;
    }
    return outcome;
  }

  Outcome Show(const std::string& key, zdf_journal_entry_fn entryFn, zdf_journal_step_fn stepFn,
               void* context) override {
    Outcome outcome;
    if (!Connect(&outcome)) return outcome;
    Rows entry, steps;
    std::string error;
    // One snapshot, so the receipt and its steps are seen as of one moment.
    bool read = db_.Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", kLockWaitMs, &error) &&
                db_.Exec(std::string(kEntryColumns) + "WHERE key = $1", {Param::Text(key)}, kLockWaitMs, &entry,
                         &error) &&
                db_.Exec("SELECT s.time_us, s.step, s.item, s.verdict, s.result, s.printer_error "
                         "FROM zdf_journal_steps s JOIN zdf_journal_receipts r ON r.key = s.key "
                         "AND r.attempt = s.attempt WHERE s.key = $1 ORDER BY s.seq",
                         {Param::Text(key)}, kLockWaitMs, &steps, &error) &&
                db_.Exec("COMMIT", kLockWaitMs, &error);
    if (!read) {
      Abandon();
      return Failure("read the receipt", error);
    }
    if (entry.Count() == 0) return Outcome{ZDF_E_NO_SUCH_KEY, "key " + key + ": not in the journal"};
    if (entryFn != nullptr) EmitEntry(entry, 0, entryFn, context);
    // The join keeps only steps of the receipt's current attempt; those of earlier attempts stay
    // in the table but are not shown.
    if (stepFn != nullptr) {
      for (int i = 0; i < steps.Count(); ++i) {
        zdf_journal_step step{};
        step.time_us = steps.Int(i, 0);
        step.step = static_cast<zdf_step>(steps.Int(i, 1));
        step.item = static_cast<size_t>(steps.Int(i, 2));
        step.verdict = static_cast<int>(steps.Int(i, 3));
        step.result = static_cast<int>(steps.Int(i, 4));
        step.printer_error = static_cast<int>(steps.Int(i, 5));
        if (stepFn(context, &step) != 0) break;
      }
    }
    return outcome;
  }

 private:
  // Uses $1 and $2 as InsertSteps does. As its guard it is part of the insert, so no separate
  // query is needed before each command.
  static constexpr const char* kStillOurs =
      "SELECT 1 FROM zdf_journal_receipts WHERE key = $1 AND attempt = $2 AND state = 0";

  // doing is worded to follow "cannot", as in "cannot list the receipts".
  Outcome Failure(const char* doing, const std::string& why) const {
    return Outcome{ZDF_E_JOURNAL, shown_ + ": cannot " + doing + ": " + why};
  }

  // A connection that was lost is made again at the start of a call, never
  // in the middle of a receipt (Settle aside).
  bool Connect(Outcome* outcome) {
    if (db_.Connected()) return true;
    std::string error;
    // Both settings belong to the session and are lost with it, so they are sent again on each new
    // connection.
    if (!db_.Connect(location_, kConnectWaitMs, &error) ||
        !db_.Exec("SET lock_timeout = " + std::to_string(kLockWaitMs) + "; SET synchronous_commit = off", kLockWaitMs,
                  &error)) {
      *outcome = Failure("connect", error);
      return false;
    }
    return true;
  }

  // The rollback's own error goes to a separate string, so the caller's error still tells what
  // first went wrong. A lost connection needs no rollback: the server undoes the open transaction
  // when the session ends.
  void Abandon() {
    std::string ignored;
    if (db_.Connected()) db_.Exec("ROLLBACK", kLockWaitMs, &ignored);
  }

  bool PrepareSchema(Outcome* outcome) {
    Rows rows;
    std::string error;
    Rows exists;
    // The lock lasts until the transaction ends, so BEGIN must come first. The check is a
    // statement of its own after the lock: a second opener waits there, then finds the tables the
    // first one made.
    bool read = db_.Exec("BEGIN", kLockWaitMs, &error) && db_.Exec(kSchemaLock, kLockWaitMs, &error) &&
                db_.Exec("SELECT to_regclass('zdf_journal_version') IS NOT NULL", {}, kLockWaitMs, &exists, &error) &&
                exists.Count() == 1;
    if (!read) {
      Abandon();
      *outcome = Failure("read the journal's tables", error);
      return false;
    }
    // PostgreSQL writes a true boolean as "t" in text form.
    if (exists.Text(0, 0) == "t") {
      if (!db_.Exec("SELECT max(version) FROM zdf_journal_version", {}, kLockWaitMs, &rows, &error) ||
          rows.Count() != 1) {
        Abandon();
        *outcome = Failure("read the journal's version", error);
        return false;
      }
      std::int64_t version = rows.Int(0, 0);
      // Nothing was written, so the rollback only ends the transaction and frees the lock for
      // other openers.
      Abandon();
      // Any other version is refused, an older one as well, since nothing here converts tables.
      if (version != kSchemaVersion) {
        *outcome = Outcome{ZDF_E_JOURNAL, shown_ + ": its tables are of version " + std::to_string(version) +
                                              ", this library knows version " + std::to_string(kSchemaVersion)};
        return false;
      }
      return true;
    }
    std::string create =
        std::string("SET LOCAL synchronous_commit TO on;") + kSchema + "INSERT INTO zdf_journal_version VALUES (" + std::to_string(kSchemaVersion) + ");";
    // PostgreSQL creates tables within the transaction, so a failure before the commit leaves none
    // of them behind, and the version row appears together with the tables it describes.
    if (!db_.Exec(create, kLockWaitMs, &error) || !db_.Exec("COMMIT", kLockWaitMs, &error)) {
      Abandon();
      *outcome = Failure("create the journal's tables", error);
      return false;
    }
    return true;
  }

  // Pending steps are cleared only once they are written. After a failure they stay queued, so
  // that Settle can still store the verdicts of commands already sent.
  bool WriteSteps(Attempt* attempt, const std::string& sql, const std::vector<Param>& params, bool durable,
                  const char* doing, Outcome* outcome) {
    Rows rows;
    std::string error;
    bool written = durable ? db_.ExecDurable(sql, params, kLockWaitMs, &rows, &error)
                           : db_.Exec(sql, params, kLockWaitMs, &rows, &error);
    if (!written) {
      *outcome = Failure(doing, error);
      return false;
    }
    if (rows.Changed() == 0) {
      *outcome = Failure(doing, "the key " + attempt->key + " was taken by another attempt meanwhile");
      return false;
    }
    attempt->pending.clear();
    return true;
  }

  // Kept as given for reconnecting; messages use shown_ instead.
  std::string location_;
  std::string shown_;
  Connection db_;
};

}  // namespace

// Returns null with message set when the connection or the tables fail; the half-opened store is
// destroyed on the way out.
std::unique_ptr<Store> OpenPostgresStore(const std::string& location, std::string* message) {
  std::unique_ptr<PostgresStore> store(new PostgresStore(location));
  if (!store->Open(message)) return nullptr;
  return store;
}

}  // namespace journal
}  // namespace zdf
