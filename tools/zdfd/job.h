// One piece of work for a printer (a receipt, a report, a query), queued on
// that printer's worker.  The HTTP side waits for its answer as long as the
// client asked and then either answers with it or with 202 and a place to
// look; the job runs to its end either way.
#ifndef ZDFD_JOB_H
#define ZDFD_JOB_H

#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "zdf.h"
#include "zdf_journal.h"

namespace zdfd {

struct Answer {
  unsigned status = 200;
  nlohmann::json body;
};

// What a job may use on its worker's thread.
class PrinterAccess {
 public:
  virtual ~PrinterAccess() = default;
  // The open handle, opening it first when the link is down; nullptr when it
  // cannot be opened, with the reason in *error.
  virtual zdf_printer* Handle(Answer* error) = 0;
  // The worker's own journal handle; nullptr when the journal cannot be
  // opened, with the reason in *error.
  virtual zdf_journal* Journal(Answer* error) = 0;
  // Tells the worker how a call on the handle went, so that a link that
  // failed is opened again and the status shows the last error.
  virtual void Report(int result, const std::string& message) = 0;
};

class Job {
 public:
  using Work = std::function<Answer(PrinterAccess&)>;

  Job(std::string kind, std::string key, Work work)
      : kind_(std::move(kind)), key_(std::move(key)), work_(std::move(work)) {}

  const std::string& Kind() const { return kind_; }
  const std::string& Key() const { return key_; }

  // On the worker's thread.  settle sees the answer before any waiter does,
  // so that what it records (the counters /metrics shows) is already there
  // for a client that asks right after its answer.
  void Run(PrinterAccess& access, const std::function<void(const Answer&)>& settle);

  // The answer once the job has run; false before.
  bool Done(Answer* out) const;
  // Calls fn once the job is done: at once when it is, else on the worker's
  // thread right after it finishes.
  void WhenDone(std::function<void()> fn);

 private:
  std::string kind_, key_;
  Work work_;
  mutable std::mutex mutex_;
  bool done_ = false;
  Answer answer_;
  std::vector<std::function<void()>> waiters_;
};

}  // namespace zdfd

#endif
