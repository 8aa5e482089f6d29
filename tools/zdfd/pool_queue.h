// A pool's queue of receipts in PostgreSQL: one row per (pool, key), taken by
// one member at a time with FOR UPDATE SKIP LOCKED in the order of arrival,
// held under a lease its member renews, and settled with the outcome.  The
// database's transactions and row locks are the whole of the coordination
// between instances; nothing here is kept in memory across calls.
#ifndef ZDFD_POOL_QUEUE_H
#define ZDFD_POOL_QUEUE_H

#include <cstdint>
#include <string>
#include <vector>

#include "pool_connection.h"

namespace zdfd {

// The states of a row.  queued and taken are on their way; the others are
// where a receipt ends (in-doubt until an operator resolves its journal key).
constexpr const char* kPoolQueued = "queued";
constexpr const char* kPoolTaken = "taken";
constexpr const char* kPoolPrinted = "printed";
constexpr const char* kPoolRefused = "refused";
constexpr const char* kPoolInDoubt = "in-doubt";

struct PoolRow {
  std::int64_t seq = 0;  // 0: no row
  std::string pool, key, receipt, state, printer, instance, answer;
  int attempts = 0;
  std::int64_t createdMs = 0, updatedMs = 0;
};

class PoolQueue {
 public:
  // A member's takes, renewals and settlements may be lost by a database
  // that crashes right after them: the row then comes back as taken, its
  // lease lapses, and the journal says what became of it.  So they need not
  // wait for the disk; a new receipt's row, answered 202, does.
  enum class Commits { kDurable, kRelaxed };
  PoolQueue(const std::string& location, Commits commits) : db_(location), commits_(commits) {}

  enum class Posted { kQueued, kExisting, kConflict };
  // Puts the receipt (its canonical JSON) on the pool's queue under key,
  // unless the key is there already: then *row is what is there.
  bool Post(const std::string& pool, const std::string& key, const std::string& receipt, Posted* posted,
            PoolRow* row, std::string* error);
  // The oldest queued receipt of the pool, now taken by instance for
  // printer; row->seq 0 when there is none.
  bool Take(const std::string& pool, const std::string& instance, const std::string& printer, unsigned leaseMs,
            PoolRow* row, std::string* error);
  // False with no error when the row is no longer this instance's.
  bool Renew(std::int64_t seq, const std::string& instance, unsigned leaseMs, std::string* error);
  // Settles a row this instance holds: a final state with its answer, or
  // kPoolQueued to give it back.  *mine false when it was not this
  // instance's any more.
  bool Settle(std::int64_t seq, const std::string& instance, const std::string& state, const std::string& answer,
              bool* mine, std::string* error);

  // A row whose lease lapsed, locked in a transaction until SettleLapsed or
  // AbandonLapsed; row->seq 0 (and no transaction) when there is none.
  bool LockLapsed(const std::string& pool, PoolRow* row, std::string* error);
  bool SettleLapsed(std::int64_t seq, const std::string& state, const std::string& answer, std::string* error);
  void AbandonLapsed();

  // Settles a row in doubt once an operator has resolved its journal key:
  // printed, or queued to be printed again.  *was false when it was not in
  // doubt.
  bool Resolve(std::int64_t seq, const std::string& state, const std::string& answer, bool* was, std::string* error);

  bool Find(const std::string& pool, const std::string& key, PoolRow* row, std::string* error);
  // The pool's receipts in state (all when empty), oldest first.
  bool List(const std::string& pool, const std::string& state, std::vector<PoolRow>* rows, bool* truncated,
            std::string* error);

  std::uint64_t RoundTrips() const { return db_.RoundTrips(); }

 private:
  bool Exec(const std::string& sql, const std::vector<std::string>& params, PoolRows* rows, std::string* error);
  bool ExecOnce(const std::string& sql, const std::vector<std::string>& params, PoolRows* rows, std::string* error);

  PoolConnection db_;
  Commits commits_;
  bool schemaMade_ = false;
  bool inTransaction_ = false;   // between LockLapsed and its end
  std::uint64_t lockedOn_ = 0;  // the connection a LockLapsed transaction runs on
};

}  // namespace zdfd

#endif
