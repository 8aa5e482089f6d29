// One printer of this instance as a member of a pool: a thread that, while
// its printer has nothing else to do, takes the pool's next receipt from the
// database, queues it on the printer's worker, renews the receipt's lease
// until it has printed, and settles the row with the outcome.  It also
// settles the receipts of members whose lease lapsed (an instance killed or
// cut off), from what the journal holds under their key.
#ifndef ZDFD_POOL_MEMBER_H
#define ZDFD_POOL_MEMBER_H

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "pool_outcome.h"
#include "pool_queue.h"
#include "printer_worker.h"
#include "zdf_journal.h"

namespace zdfd {

class PoolMember {
 public:
  PoolMember(std::string pool, PrinterWorker& worker, const std::string& location, std::string instance,
             unsigned leaseMs);
  ~PoolMember();
  PoolMember(const PoolMember&) = delete;
  PoolMember& operator=(const PoolMember&) = delete;

  // Takes no more receipts; returns once the one in hand is settled.
  void Stop();

 private:
  void Loop();
  // afterOwnReceipt: the worker may still be finishing the member's own job.
  bool PrinterFree(bool afterOwnReceipt) const;
  // Prints the taken row and settles it; false when the member should pause
  // before it takes again (nothing reached the paper).
  bool Print(const PoolRow& row);
  void SettleLapsed();
  bool LookUp(const std::string& journalKey, JournalView* view);
  // Sleeps up to ms; false when stopping.
  bool Pause(int ms);
  void Log(const std::string& what, const PoolRow& row, const std::string& detail) const;

  std::string pool_;
  PrinterWorker& worker_;
  std::string location_;
  std::string instance_;
  unsigned leaseMs_;
  PoolQueue queue_;
  zdf_journal* journal_ = nullptr;  // for lapsed receipts; the worker prints with its own

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace zdfd

#endif
