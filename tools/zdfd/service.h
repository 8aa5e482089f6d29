// The service: its configuration, tokens, one worker per printer, the
// journal reader and the event hub; it turns each request into a reply.
#ifndef ZDFD_SERVICE_H
#define ZDFD_SERVICE_H

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config.h"
#include "event_hub.h"
#include "journal_reader.h"
#include "metrics.h"
#include "printer_worker.h"
#include "request.h"
#include "tokens.h"
#ifdef ZDFD_POOLS
#include "pool_service.h"
#endif

namespace zdfd {

// Who is asking: nobody (no or a wrong token), a till or an admin.
struct Caller {
  const Token* token = nullptr;  // nullptr with open access (no token file)
  bool open = false;             // no token file: every caller may do everything

  bool Admin() const { return open || (token != nullptr && token->role == Role::kAdmin); }
  bool MayUse(const std::string& printer) const { return open || (token != nullptr && token->MayUse(printer)); }
};

class Service {
 public:
  Service(Config config, std::vector<Token> tokens);
  ~Service();

  const Config& Settings() const { return config_; }
  Reply Handle(const Request& request);

  // Stops taking work; returns once every queued job has run.
  void Drain();
  bool Draining() const { return draining_; }

  EventHub& Events() { return events_; }
  Metrics& Counters() { return metrics_; }

  // The parts the routes use.
  PrinterWorker* Worker(const std::string& id);
  const std::vector<std::unique_ptr<PrinterWorker>>& Workers() const { return workers_; }
  JournalReader& Journal() { return journal_; }
  // Queues job on worker, or answers why not (full, stopping).
  bool Queue(PrinterWorker& worker, const std::shared_ptr<Job>& job, Reply* refusal);

 private:
  // The reply of a request whose origin, if any, is allowed.
  Reply Dispatch(const Request& request);
  Reply Route(const Request& request, const Caller& caller);
  bool Authenticate(const Request& request, Caller* caller, Reply* refusal) const;
  bool CheckOrigin(const Request& request, Reply* reply) const;

  Config config_;
  std::vector<Token> tokens_;
  EventHub events_;
  Metrics metrics_;
  JournalReader journal_;
  std::vector<std::unique_ptr<PrinterWorker>> workers_;
#ifdef ZDFD_POOLS
  std::unique_ptr<Pools> pools_;  // after the workers: its members queue on them
#endif
  std::atomic<bool> draining_{false};
};

}  // namespace zdfd

#endif
