// This instance's part in its pools: a member for each of its printers that
// belongs to one, and the answers of /v1/pools, read from the pool's queue
// in the database so that any instance of a pool answers alike.
#ifndef ZDFD_POOL_SERVICE_H
#define ZDFD_POOL_SERVICE_H

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "config.h"
#include "job.h"
#include "pool_member.h"
#include "pool_queue.h"
#include "printer_worker.h"
#include "zdf_journal.h"

namespace zdfd {

class Pools {
 public:
  // workers are the service's, alive as long as this.
  Pools(const Config& config, const std::vector<std::unique_ptr<PrinterWorker>>& workers);
  ~Pools();
  Pools(const Pools&) = delete;
  Pools& operator=(const Pools&) = delete;

  bool Has(const std::string& pool) const { return names_.count(pool) != 0; }
  const std::string& Instance() const { return instance_; }

  // Puts receipt (canonical JSON) on the pool's queue under key.
  Answer Post(const std::string& pool, const std::string& key, const std::string& receipt);
  Answer Show(const std::string& pool, const std::string& key);
  Answer List(const std::string& pool, const std::string& state);
  // After an operator looked at the paper of the printer that took it: a
  // receipt in doubt is printed, or goes back to the queue.
  Answer Resolve(const std::string& pool, const std::string& key, bool printed);

  // Takes no more receipts; returns once each member's receipt in hand is
  // settled.
  void Drain();

 private:
  std::set<std::string> names_;
  std::string instance_;
  std::vector<std::unique_ptr<PoolMember>> members_;
  std::mutex mutex_;  // the readers' queue is used by the HTTP threads
  PoolQueue reader_;
  std::string location_;
  zdf_journal* journal_ = nullptr;  // for resolving, opened on first use
};

}  // namespace zdfd

#endif
