/*
 * Keeps the receipts of the pools as rows of one PostgreSQL table and moves them from state to
 * state with SQL whose conditions decide who may change a row. The public calls go through Exec,
 * then ExecOnce, which prepares each new connection before the caller's statement runs on it. Post
 * adds a row, Take claims it, Renew keeps the claim and Settle ends it. A lapsed claim goes
 * another way: LockLapsed leaves a transaction open, and SettleLapsed or AbandonLapsed must end it
 * before the same object is used for anything else.
 */
#include "pool_queue.h"

#include "pool_limits.h"

namespace zdfd {
namespace {

// Several instances start at once: the advisory lock makes one of them
// create the table while the others wait, instead of failing on a
// duplicate of the table's type.
const char kSchema[] =
    "BEGIN;"
    "SELECT pg_advisory_xact_lock(4242001);"
    "CREATE TABLE IF NOT EXISTS zdfd_pool_receipts ("
    " seq bigserial PRIMARY KEY,"
    " pool text NOT NULL,"
    " key text NOT NULL,"
    " receipt text NOT NULL,"
    " state text NOT NULL DEFAULT 'queued',"
    " instance text,"
    " printer text,"
    " lease_until timestamptz,"
    " attempts integer NOT NULL DEFAULT 0,"
    " answer text,"
    " created timestamptz NOT NULL DEFAULT now(),"
    " updated timestamptz NOT NULL DEFAULT now(),"
    " UNIQUE (pool, key));"
    "CREATE INDEX IF NOT EXISTS zdfd_pool_receipts_queued ON zdfd_pool_receipts (pool, seq)"
    " WHERE state = 'queued';"
    "CREATE INDEX IF NOT EXISTS zdfd_pool_receipts_taken ON zdfd_pool_receipts (pool, lease_until)"
    " WHERE state = 'taken';"
    "COMMIT";

// Used by both SELECT and RETURNING, and read back by position in RowAt. Columns that may be NULL
// become empty strings, and the times become whole milliseconds since 1970.
const char kColumns[] =
    "seq, pool, key, receipt, state, coalesce(printer, ''), coalesce(instance, ''), coalesce(answer, ''), "
    "attempts, (extract(epoch FROM created) * 1000)::bigint, (extract(epoch FROM updated) * 1000)::bigint";

// The indexes 0 to 10 follow the order of kColumns, so a column added or moved there has to be
// added or moved here too.
PoolRow RowAt(const PoolRows& rows, int i) {
  PoolRow row;
  row.seq = rows.Int(i, 0);
  row.pool = rows.Text(i, 1);
  row.key = rows.Text(i, 2);
  row.receipt = rows.Text(i, 3);
  row.state = rows.Text(i, 4);
  row.printer = rows.Text(i, 5);
  row.instance = rows.Text(i, 6);
  row.answer = rows.Text(i, 7);
  row.attempts = static_cast<int>(rows.Int(i, 8));
  row.createdMs = rows.Int(i, 9);
  row.updatedMs = rows.Int(i, 10);
  return row;
}

// Parameters travel as text and the SQL casts this one to integer: 30000 becomes "30000" and then
// an interval of 30 seconds. A value above 2147483647 would make the statement fail.
std::string Lease(unsigned leaseMs) { return std::to_string(leaseMs); }

}  // namespace

bool PoolQueue::Exec(const std::string& sql, const std::vector<std::string>& params, PoolRows* rows,
                     std::string* error) {
  // A failure with the connection still up, such as an SQL error, is returned as it is; only a
  // lost connection leads to the second run.
  if (ExecOnce(sql, params, rows, error)) return true;
  // A connection the database dropped (a restart) shows only when it is
  // used: outside a transaction the statement is run again once on a new
  // one.  Every statement here may run twice: a key is inserted once, and a
  // take, renewal or settlement names its row and its instance.
  if (db_.Connected() || inTransaction_) return false;
  // ExecOnce sees the connection down and so repeats the schema and the commit setting before the
  // statement. An error from this run replaces the first one.
  return ExecOnce(sql, params, rows, error);
}

bool PoolQueue::ExecOnce(const std::string& sql, const std::vector<std::string>& params, PoolRows* rows,
                         std::string* error) {
  // The commit setting below belongs to the session and is lost with it, so a new connection is
  // prepared from the start.
  if (!db_.Connected()) schemaMade_ = false;
  if (!schemaMade_) {
    PoolRows ignored;
    if (!db_.Exec(kSchema, {}, &ignored, error)) {
      *error = "cannot make the pools' table: " + *error;
      std::string ignoredError;
      // kSchema opens its own transaction, and after an error inside it PostgreSQL refuses further
      // statements until a rollback. The rollback's own error goes to a separate string so that
      // the real cause stays in *error.
      if (db_.Connected()) db_.Exec("ROLLBACK", {}, &ignored, &ignoredError);
      return false;
    }
    // With this off, a commit returns before its log record reaches the disk. A failure here
    // leaves schemaMade_ false, so the next call prepares the connection again.
    if (commits_ == Commits::kRelaxed && !db_.Exec("SET synchronous_commit TO off", {}, &ignored, error))
      return false;
    schemaMade_ = true;
  }
  return db_.Exec(sql, params, rows, error);
}

// The insert returns a row only when the key was new; otherwise Find reads the row already there
// and the two texts are compared exactly. Posting the same text twice under one key gives kQueued,
// then kExisting; a different text gives kConflict and leaves the stored row unchanged.
bool PoolQueue::Post(const std::string& pool, const std::string& key, const std::string& receipt, Posted* posted,
                     PoolRow* row, std::string* error) {
  PoolRows rows;
  if (!Exec(std::string("INSERT INTO zdfd_pool_receipts (pool, key, receipt) VALUES ($1, $2, $3) "
                        "ON CONFLICT (pool, key) DO NOTHING RETURNING ") +
                kColumns,
            {pool, key, receipt}, &rows, error))
    return false;
  if (rows.Count() == 1) {
    *posted = Posted::kQueued;
    *row = RowAt(rows, 0);
    return true;
  }
  if (!Find(pool, key, row, error)) return false;
  // The sequence starts at 1, so 0 means that Find met no row: the one that blocked the insert has
  // gone since.
  if (row->seq == 0) {
    *error = "the receipt under the key was neither queued nor found";
    return false;
  }
  *posted = row->receipt == receipt ? Posted::kExisting : Posted::kConflict;
  return true;
}

// Picking and claiming are one statement, and rows that another member is just claiming are
// skipped rather than waited for. With 5, 6 and 7 queued, two members asking at once get 5 and 6.
// The lease runs on the database's clock, so the clocks of the instances need not agree. An empty
// queue returns true with seq 0.
bool PoolQueue::Take(const std::string& pool, const std::string& instance, const std::string& printer,
                     unsigned leaseMs, PoolRow* row, std::string* error) {
  PoolRows rows;
  *row = PoolRow();
  if (!Exec(std::string("UPDATE zdfd_pool_receipts SET state = 'taken', instance = $2, printer = $3, "
                        "lease_until = now() + $4::integer * interval '1 millisecond', attempts = attempts + 1, "
                        "updated = now() WHERE seq = (SELECT seq FROM zdfd_pool_receipts WHERE pool = $1 AND "
                        "state = 'queued' ORDER BY seq FOR UPDATE SKIP LOCKED LIMIT 1) RETURNING ") +
                kColumns,
            {pool, instance, printer, Lease(leaseMs)}, &rows, error))
    return false;
  if (rows.Count() == 1) *row = RowAt(rows, 0);
  return true;
}

// The new lease counts from now, not from the old end. A lease that has already lapsed can still
// be renewed as long as the row is still taken by this instance.
bool PoolQueue::Renew(std::int64_t seq, const std::string& instance, unsigned leaseMs, std::string* error) {
  PoolRows rows;
  if (!Exec("UPDATE zdfd_pool_receipts SET lease_until = now() + $3::integer * interval '1 millisecond' "
            "WHERE seq = $1 AND instance = $2 AND state = 'taken'",
            {std::to_string(seq), instance, Lease(leaseMs)}, &rows, error))
    return false;
  // The caller tells a lost row from a failed statement by the empty error, so text left from an
  // earlier call must go.
  error->clear();
  return rows.Changed() == 1;
}

// Returns true even when no row matched, so the caller has to look at *mine. Going back to queued
// clears the instance, and an empty answer is stored as NULL.
bool PoolQueue::Settle(std::int64_t seq, const std::string& instance, const std::string& state,
                       const std::string& answer, bool* mine, std::string* error) {
  PoolRows rows;
  // A receipt found in doubt by another member while this one still
  // printed it is settled by this one's outcome, which knows better.
  if (!Exec("UPDATE zdfd_pool_receipts SET state = $3, answer = nullif($4, ''), lease_until = NULL, "
            "instance = CASE WHEN $3 = 'queued' THEN NULL ELSE instance END, updated = now() "
            "WHERE seq = $1 AND instance = $2 AND state IN ('taken', 'in-doubt')",
            {std::to_string(seq), instance, state, answer}, &rows, error))
    return false;
  *mine = rows.Changed() == 1;
  return true;
}

// On true with a row, the transaction stays open and its lock keeps other members off the row
// while the caller decides. On failure or with no lapsed row, the transaction is ended here.
bool PoolQueue::LockLapsed(const std::string& pool, PoolRow* row, std::string* error) {
  *row = PoolRow();
  PoolRows rows;
  if (!Exec("BEGIN", {}, &rows, error)) return false;
  // Set only after BEGIN succeeded: BEGIN itself may be repeated on a new connection, but the
  // statements after it may not, since they would run there without the lock.
  inTransaction_ = true;
  lockedOn_ = db_.Generation();
  if (!Exec(std::string("SELECT ") + kColumns +
                " FROM zdfd_pool_receipts WHERE pool = $1 AND state = 'taken' AND lease_until < now() "
                "ORDER BY seq FOR UPDATE SKIP LOCKED LIMIT 1",
            {pool}, &rows, error)) {
    AbandonLapsed();
    return false;
  }
  if (rows.Count() == 0) {
    AbandonLapsed();
    return true;
  }
  if (db_.Generation() != lockedOn_) {
    // Connected again between BEGIN and SELECT: the row's lock ended with
    // its statement, so it does not hold while the journal is asked.
    *error = "the connection to the database was lost";
    AbandonLapsed();
    return false;
  }
  *row = RowAt(rows, 0);
  return true;
}

// The UPDATE names no instance; the lock from LockLapsed is what protects the row, hence the check
// that the connection is still the same. An in-doubt row keeps its instance, so the member that
// took it can still match it in Settle.
bool PoolQueue::SettleLapsed(std::int64_t seq, const std::string& state, const std::string& answer,
                             std::string* error) {
  PoolRows rows;
  if (db_.Generation() != lockedOn_) {
    *error = "the connection to the database was lost while the receipt was locked";
    AbandonLapsed();
    return false;
  }
  bool done = Exec("UPDATE zdfd_pool_receipts SET state = $2, answer = nullif($3, ''), lease_until = NULL, "
                   "instance = CASE WHEN $2 = 'queued' THEN NULL ELSE instance END, updated = now() WHERE seq = $1",
                   {std::to_string(seq), state, answer}, &rows, error) &&
              Exec("COMMIT", {}, &rows, error);
  inTransaction_ = false;
  // When the UPDATE failed, the row is still taken with its lapsed lease, and a later LockLapsed
  // finds it again.
  if (!done) AbandonLapsed();
  return done;
}

// A lost connection needs no ROLLBACK, because the server ends the transaction with the session.
// The statement goes straight to db_, past the retry and the schema.
void PoolQueue::AbandonLapsed() {
  inTransaction_ = false;
  if (!db_.Connected()) return;
  PoolRows rows;
  std::string ignored;
  db_.Exec("ROLLBACK", {}, &rows, &ignored);
}

// Only a row in doubt matches, so a second call changes nothing and sets *was to false. Clearing
// the instance also keeps a late Settle of the old member from matching.
bool PoolQueue::Resolve(std::int64_t seq, const std::string& state, const std::string& answer, bool* was,
                        std::string* error) {
  PoolRows rows;
  if (!Exec("UPDATE zdfd_pool_receipts SET state = $2, answer = nullif($3, ''), lease_until = NULL, "
            "instance = NULL, updated = now() WHERE seq = $1 AND state = 'in-doubt'",
            {std::to_string(seq), state, answer}, &rows, error))
    return false;
  *was = rows.Changed() == 1;
  return true;
}

// A missing key is not a failure: the call returns true and leaves row->seq at 0.
bool PoolQueue::Find(const std::string& pool, const std::string& key, PoolRow* row, std::string* error) {
  *row = PoolRow();
  PoolRows rows;
  if (!Exec(std::string("SELECT ") + kColumns + " FROM zdfd_pool_receipts WHERE pool = $1 AND key = $2", {pool, key},
            &rows, error))
    return false;
  if (rows.Count() == 1) *row = RowAt(rows, 0);
  return true;
}

// Asks for one row more than may be listed. If that row comes back, it is left out of the list and
// only sets *truncated.
bool PoolQueue::List(const std::string& pool, const std::string& state, std::vector<PoolRow>* out, bool* truncated,
                     std::string* error) {
  PoolRows rows;
  if (!Exec(std::string("SELECT ") + kColumns +
                " FROM zdfd_pool_receipts WHERE pool = $1 AND ($2 = '' OR state = $2) ORDER BY seq LIMIT $3",
            {pool, state, std::to_string(kMaxListedPoolReceipts + 1)}, &rows, error))
    return false;
  out->clear();
  for (int i = 0; i < rows.Count() && i < kMaxListedPoolReceipts; ++i) out->push_back(RowAt(rows, i));
  *truncated = rows.Count() > kMaxListedPoolReceipts;
  return true;
}

}  // namespace zdfd
