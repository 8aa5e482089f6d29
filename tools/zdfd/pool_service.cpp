/*
 * Starts a member for each printer that belongs to a pool and answers requests about the pools
 * from the rows of the queue. Post, Show, List and Resolve hold mutex_ for the whole call because
 * they share reader_ and its one connection; a database failure becomes a 503. Resolve also writes
 * to the journal, and does so before it changes the row. Drain stops the members, and the
 * destructor calls it before it closes the journal.
 */
#include "pool_service.h"

#include <unistd.h>

#include <cstdio>
#include <random>

#include "errors.h"
#include "journal_reader.h"

namespace zdfd {
namespace {

// Names this run of this instance: a restarted instance is a new one, so a
// lease of the run before is never taken for its own.
std::string MakeInstanceName() {
  // One byte is held back from gethostname, so the name still ends in a zero byte when it was cut
  // short.
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  std::random_device random;
  // Two numbers of eight hex digits each and the closing zero byte make 17.
  char tag[17];
  std::snprintf(tag, sizeof tag, "%08x%08x", random(), random());
  return std::string(host) + ":" + std::to_string(getpid()) + ":" + tag;
}

// The printer and the outcome appear only once the row has them. The receipt's text and the
// instance are left out.
nlohmann::json RowJson(const PoolRow& row) {
  nlohmann::json body = {{"pool", row.pool},           {"key", row.key},
                         {"state", row.state},         {"attempts", row.attempts},
                         {"created_ms", row.createdMs}, {"updated_ms", row.updatedMs}};
  if (!row.printer.empty()) body["printer"] = row.printer;
  // Exceptions are switched off, so a stored answer that does not parse does not throw here.
  if (!row.answer.empty()) body["outcome"] = nlohmann::json::parse(row.answer, nullptr, false);
  return body;
}

// A receipt's row as the answer to its POST: the outcome's own status once
// it has one, else 202 (still on its way).
Answer RowAnswer(const PoolRow& row) {
  // Queued and taken rows keep this status.
  unsigned status = 202;
  if (row.state == kPoolPrinted) status = 200;
  if (row.state == kPoolRefused) status = 422;
  if (row.state == kPoolInDoubt) status = 409;
  return {status, RowJson(row)};
}

Answer Unavailable(const std::string& error) {
  return ServiceError(503, "pool-unavailable", "the pools' database cannot be used: " + error);
}

}  // namespace

// Two printers in one pool give two members but one name. The lease is configured in seconds and
// passed on in milliseconds, so 30 becomes 30000.
Pools::Pools(const Config& config, const std::vector<std::unique_ptr<PrinterWorker>>& workers)
    : instance_(MakeInstanceName()), reader_(config.journal, PoolQueue::Commits::kDurable), location_(config.journal) {
  for (const auto& worker : workers) {
    const std::string& pool = worker->Config().pool;
    if (pool.empty()) continue;
    names_.insert(pool);
    members_.push_back(std::make_unique<PoolMember>(pool, *worker, config.journal, instance_,
                                                    config.limits.leaseSeconds * 1000));
  }
}

Pools::~Pools() {
  Drain();
  if (journal_ != nullptr) zdf_journal_close(journal_);
}

// Stop waits for each member in turn, so a later member may still take receipts while an earlier
// one finishes.
void Pools::Drain() {
  for (auto& member : members_) member->Stop();
}

// Repeating a POST with the same text is how a client may follow its receipt: 202 while it waits,
// then 200, 422 or 409. A 409 can mean a key conflict or a receipt in doubt; the body tells them
// apart.
Answer Pools::Post(const std::string& pool, const std::string& key, const std::string& receipt) {
  std::lock_guard<std::mutex> lock(mutex_);
  PoolQueue::Posted posted;
  PoolRow row;
  std::string error;
  if (!reader_.Post(pool, key, receipt, &posted, &row, &error)) return Unavailable(error);
  if (posted == PoolQueue::Posted::kConflict) {
    Answer conflict = ServiceError(409, "key-conflict",
                                   "the key " + key + " was used for a different receipt in pool " + pool);
    conflict.body["key"] = key;
    return conflict;
  }
  return RowAnswer(row);
}

// A row that is found answers 200 whatever its state, unlike Post; the state is in the body.
Answer Pools::Show(const std::string& pool, const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  PoolRow row;
  std::string error;
  if (!reader_.Find(pool, key, &row, &error)) return Unavailable(error);
  if (row.seq == 0) return ServiceError(404, "no-such-key", "pool " + pool + " holds no receipt under the key " + key);
  return {200, RowJson(row)};
}

// The state is not checked here: one that no row has gives an empty list with 200.
Answer Pools::List(const std::string& pool, const std::string& state) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<PoolRow> rows;
  bool truncated = false;
  std::string error;
  if (!reader_.List(pool, state, &rows, &truncated, &error)) return Unavailable(error);
  nlohmann::json list = nlohmann::json::array();
  for (const PoolRow& row : rows) list.push_back(RowJson(row));
  return {200, {{"receipts", list}, {"truncated", truncated}}};
}


// With printed true, the row ends as printed and stores the outcome as its answer. With false, it
// goes back to queued with no answer, while the operator is told "not-printed".
Answer Pools::Resolve(const std::string& pool, const std::string& key, bool printed) {
  std::lock_guard<std::mutex> lock(mutex_);
  PoolRow row;
  std::string error;
  if (!reader_.Find(pool, key, &row, &error)) return Unavailable(error);
  if (row.seq == 0) return ServiceError(404, "no-such-key", "pool " + pool + " holds no receipt under the key " + key);
  auto notInDoubt = [&] {
    return ServiceError(409, "not-in-doubt", "the receipt under " + key + " is not in doubt; it stays as it is");
  };
  if (row.state != kPoolInDoubt) return notInDoubt();
  if (journal_ == nullptr && zdf_journal_open(location_.c_str(), &journal_) != ZDF_OK)
    return LibraryError(ZDF_E_JOURNAL, zdf_journal_message(nullptr), 0);
  // The journal first: it is what a member asks before it prints the key
  // again, so the row never says more than the journal.
  int rc = zdf_journal_resolve(journal_, JournalKey(pool, key).c_str(), printed ? 1 : 0);
  // The journal has the last word: if it rejects the key, the row is not touched.
  if (rc == ZDF_E_ARGUMENT) return notInDoubt();
  if (rc != ZDF_OK) return LibraryError(rc, zdf_journal_message(journal_), 0);
  nlohmann::json outcome = {{"key", key}, {"state", printed ? "printed" : "not-printed"}};
  bool was = false;
  if (!reader_.Resolve(row.seq, printed ? kPoolPrinted : kPoolQueued, printed ? outcome.dump() : std::string(), &was,
                       &error))
    return Unavailable(error);
  // mutex_ covers only this process. Between Find and this update another instance, or the member
  // settling late, may have moved the row out of doubt.
  if (!was) return notInDoubt();
  return {200, outcome};
}

}  // namespace zdfd
