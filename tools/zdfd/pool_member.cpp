/*
 * Prints a pool's receipts on one printer. A thread of its own runs Loop: it takes a row from the
 * queue under a lease, has the printer's worker print it, renews the lease meanwhile and settles
 * the row with the outcome. Between receipts it also settles rows whose lease lapsed, judging them
 * by what the journal recorded. The mutex guards only the stop flag; the queue and journal handles
 * are used on the member's thread, and the journal is closed after that thread has been joined.
 */
#include "pool_member.h"

#include <chrono>
#include <memory>

#include "journal_reader.h"
#include "log.h"
#include "pool_limits.h"
#include "pool_outcome.h"
#include "receipt_answer.h"
#include "receipt_request.h"

namespace zdfd {
namespace {

using Clock = std::chrono::steady_clock;

// Set on the worker's thread when the job ends, read by the member.
struct Finished {
  std::mutex mutex;
  std::condition_variable done;
  bool set = false;
};

}  // namespace

PoolMember::PoolMember(std::string pool, PrinterWorker& worker, const std::string& location, std::string instance,
                       unsigned leaseMs)
    : pool_(std::move(pool)),
      worker_(worker),
      location_(location),
      instance_(std::move(instance)),
      leaseMs_(leaseMs),
      queue_(location, PoolQueue::Commits::kRelaxed) {
  // Started in the body, when the members in the list above, the queue among them, are already
  // built.
  thread_ = std::thread([this] { Loop(); });
}

PoolMember::~PoolMember() {
  Stop();
  if (journal_ != nullptr) zdf_journal_close(journal_);
}

// May be called again, as the destructor does. It waits for a receipt in hand: Print does not look
// at the flag, so the receipt is printed and settled before the thread ends.
void PoolMember::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

// Returns false when the member is to stop, which also ends the wait early.
bool PoolMember::Pause(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
  return !stopping_;
}

// Jobs waiting at the worker go first. Straight after its own receipt the member does not look at
// what is running, so a full queue is worked off without idle pauses.
bool PoolMember::PrinterFree(bool afterOwnReceipt) const {
  PrinterStatus status = worker_.Status();
  return status.queued == 0 && (afterOwnReceipt || status.running.empty());
}

void PoolMember::Log(const std::string& what, const PoolRow& row, const std::string& detail) const {
  LogLine("pool " + what + " pool=\"" + pool_ + "\" printer=\"" + worker_.Id() + "\" key=\"" + row.key + "\" " +
          detail);
}

void PoolMember::Loop() {
  // An hour back makes the first pass look for lapsed rows at once, for any lease under two hours.
  // Later looks come every half lease, 5000 ms for a lease of 10 s.
  auto lastLapsedLook = Clock::now() - std::chrono::hours(1);
  bool afterOwnReceipt = false;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
    }
    if (Clock::now() - lastLapsedLook >= std::chrono::milliseconds(leaseMs_ / 2)) {
      lastLapsedLook = Clock::now();
      SettleLapsed();
    }
    if (!PrinterFree(afterOwnReceipt)) {
      if (!Pause(kPoolIdlePollMs)) return;
      continue;
    }
    afterOwnReceipt = false;
    PoolRow row;
    std::string error;
    // False means the database failed; a row with seq 0 means there was nothing to take. The two
    // wait for different times.
    if (!queue_.Take(pool_, instance_, worker_.Id(), leaseMs_, &row, &error)) {
      LogLine("pool database pool=\"" + pool_ + "\" printer=\"" + worker_.Id() + "\" error=\"" + error + "\"");
      if (!Pause(kPoolRetryMs)) return;
      continue;
    }
    if (row.seq == 0) {
      if (!Pause(kPoolIdlePollMs)) return;
      continue;
    }
    afterOwnReceipt = Print(row);
    if (!afterOwnReceipt && !Pause(kPoolRetryMs)) return;
  }
}

// Prints one taken row and records its outcome. A receipt that cannot be read skips the printer
// and settles with the answer the reader filled in. Returns false when the row went back to the
// queue, and Loop then pauses before taking again.
bool PoolMember::Print(const PoolRow& row) {
  Answer answer;
  std::shared_ptr<const PrintableReceipt> receipt = ReadReceiptRequest(row.receipt, &answer);
  if (receipt) {
    std::string key = row.key, journalKey = JournalKey(pool_, row.key);
    // Runs on the worker's thread, so it holds its own copies and a share of the receipt.
    // SettleLapsed builds the same journal key to find what this job recorded.
    auto job = std::make_shared<Job>("receipt", key, [receipt, key, journalKey](PrinterAccess& access) {
      return PrintReceiptOnce(access, *receipt, key, journalKey);
    });
    auto finished = std::make_shared<Finished>();
    // Registered before Submit, so a job that ends at once is not missed. Both threads share the
    // Finished object, which lives until the later of them lets go.
    job->WhenDone([finished] {
      std::lock_guard<std::mutex> lock(finished->mutex);
      finished->set = true;
      finished->done.notify_all();
    });
    if (worker_.Submit(job) != PrinterWorker::Admission::kQueued) {
      answer = {503, {{"key", key}, {"state", "not-started"}}};
    } else {
      std::unique_lock<std::mutex> lock(finished->mutex);
      // Wakes every third of the lease, 3333 ms for 10 s, so one renewal may fail before the lease
      // runs out. A failed or lost renewal is only logged; the job runs on to its end.
      while (!finished->done.wait_for(lock, std::chrono::milliseconds(leaseMs_ / 3), [&] { return finished->set; })) {
        // Renew waits on the database, and holding the lock meanwhile would stall the worker's
        // thread in its callback.
        lock.unlock();
        std::string error;
        if (!queue_.Renew(row.seq, instance_, leaseMs_, &error))
          Log("renew", row, error.empty() ? "lost=\"taken over\"" : "error=\"" + error + "\"");
        lock.lock();
      }
      job->Done(&answer);
    }
  }
  const char* state = StateAfter(answer);
  // Compared as strings because state is a plain pointer. A row going back to the queue keeps no
  // outcome.
  std::string stored = state == std::string(kPoolQueued) ? std::string() : answer.body.dump();
  // The outcome is in the journal whatever happens here; until the lease
  // lapses it is worth recording in the row too, which is what readers see.
  auto deadline = Clock::now() + std::chrono::milliseconds(leaseMs_);
  for (;;) {
    bool mine = false;
    std::string error;
    // True means the database answered, not that the row was still this member's; mine tells that.
    // Only a database error is tried again, at least once and until a lease has passed.
    if (queue_.Settle(row.seq, instance_, state, stored, &mine, &error)) {
      Log("settled", row, "state=\"" + std::string(state) + "\"" + (mine ? "" : " lost=\"taken over\""));
      break;
    }
    if (Clock::now() >= deadline) {
      Log("unsettled", row, "error=\"" + error + "\"");
      break;
    }
    // A plain sleep and not Pause, so that a stop does not cut the recording short.
    std::this_thread::sleep_for(std::chrono::milliseconds(kPoolIdlePollMs));
  }
  return state != std::string(kPoolQueued);
}

// True means the journal gave an answer, and a key it does not know is one: found then keeps its
// default. False means nothing is known and the row must not be judged. The handle is opened on
// first use and kept.
bool PoolMember::LookUp(const std::string& journalKey, JournalView* view) {
  if (journal_ == nullptr && zdf_journal_open(location_.c_str(), &journal_) != ZDF_OK) {
    LogLine("pool journal pool=\"" + pool_ + "\" error=\"" + zdf_journal_message(nullptr) + "\"");
    return false;
  }
  int rc = zdf_journal_show(
      journal_, journalKey.c_str(),
      [](void* context, const zdf_journal_entry* entry) {
        auto* v = static_cast<JournalView*>(context);
        v->found = true;
        v->state = entry->state;
        v->printerError = entry->printer_error;
        return 0;
      },
      [](void* context, const zdf_journal_step* step) {
        if (step->step == ZDF_STEP_CLOSING) static_cast<JournalView*>(context)->closingRecorded = true;
        return 0;
      },
      view);
  if (rc == ZDF_E_NO_SUCH_KEY) return true;
  if (rc != ZDF_OK) LogLine("pool journal pool=\"" + pool_ + "\" error=\"" + zdf_journal_message(journal_) + "\"");
  return rc == ZDF_OK;
}

// Works through the lapsed rows one at a time until none is left or something fails. Once a row is
// locked, each way out either settles or abandons it.
void PoolMember::SettleLapsed() {
  for (;;) {
    PoolRow row;
    std::string error;
    if (!queue_.LockLapsed(pool_, &row, &error) || row.seq == 0) return;
    std::string journalKey = JournalKey(pool_, row.key);
    // New for each row, since LookUp only ever sets closingRecorded and would carry it over to the
    // next.
    JournalView view;
    if (!LookUp(journalKey, &view)) {
      queue_.AbandonLapsed();
      // Going on instead would find the same row again at once; the next look comes half a lease
      // later.
      return;
    }
    LapsedVerdict verdict = JudgeLapsed(view, row.key);
    // The journal is changed before the row: if it refuses, the row is abandoned and not settled
    // on a verdict the journal does not match.
    if (verdict.releaseKey && zdf_journal_resolve(journal_, journalKey.c_str(), 0) != ZDF_OK) {
      Log("lapsed", row, "error=\"" + std::string(zdf_journal_message(journal_)) + "\"");
      queue_.AbandonLapsed();
      return;
    }
    // A null body would be dumped as the text "null", so it is stored as an empty string.
    std::string stored = verdict.answer.body.is_null() ? std::string() : verdict.answer.body.dump();
    if (!queue_.SettleLapsed(row.seq, verdict.state, stored, &error)) {
      Log("lapsed", row, "error=\"" + error + "\"");
      return;
    }
    Log("lapsed", row, "from=\"" + row.instance + "\" state=\"" + verdict.state + "\"");
  }
}

}  // namespace zdfd
