// The service's counters in the Prometheus text format: requests by method
// and status, jobs by printer, kind and status, queue lengths, link state and
// the time spent on the printers.
#ifndef ZDFD_METRICS_H
#define ZDFD_METRICS_H

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "printer_worker.h"

namespace zdfd {

class Metrics {
 public:
  void CountRequest(const std::string& method, unsigned status);
  std::string Render(const std::vector<std::unique_ptr<PrinterWorker>>& workers) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, unsigned>, std::uint64_t> requests_;
};

}  // namespace zdfd

#endif
