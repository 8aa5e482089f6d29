/*
 * Counts answered requests and writes all the service's figures as Prometheus text. Only the
 * request counts are stored here, under a mutex; everything about printers is asked of the workers
 * at the moment of rendering. Render therefore gives a fresh snapshot each time, with one status
 * read per worker.
 */
#include "metrics.h"

#include <cstdio>

namespace zdfd {
namespace {

// Escapes a label value as the text format requires: a backslash or quote gets a backslash, and a
// newline becomes the two characters \n, since a real one would end the sample.
std::string Label(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '\\' || c == '"') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out;
}

std::string Number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

}  // namespace

void Metrics::CountRequest(const std::string& method, unsigned status) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++requests_[{method, status}];
}

std::string Metrics::Render(const std::vector<std::unique_ptr<PrinterWorker>>& workers) const {
  std::string out;
  out += "# HELP zdfd_requests_total HTTP requests answered, by method and status.\n";
  out += "# TYPE zdfd_requests_total counter\n";
  {
    // The lock covers the request counts alone and is released before the workers are asked for
    // their status, so CountRequest does not wait for them.
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [key, count] : requests_) {
      out += "zdfd_requests_total{method=\"" + Label(key.first) + "\",status=\"" + std::to_string(key.second) +
             "\"} " + std::to_string(count) + "\n";
    }
  }
  // Each metric grows in its own string because the format wants all samples of one metric
  // together under its header, while the loop goes printer by printer.
  std::string jobs = "# HELP zdfd_jobs_total Jobs finished on each printer, by kind and answer status.\n"
                     "# TYPE zdfd_jobs_total counter\n";
  std::string queue = "# HELP zdfd_queue_length Jobs waiting on each printer.\n# TYPE zdfd_queue_length gauge\n";
  std::string link = "# HELP zdfd_link_up 1 when the printer's link is open and answering.\n"
                     "# TYPE zdfd_link_up gauge\n";
  std::string seconds = "# HELP zdfd_job_seconds_total Time spent running jobs on each printer.\n"
                        "# TYPE zdfd_job_seconds_total counter\n";
  std::string age = "# HELP zdfd_status_age_seconds Age of each printer's last fiscal status.\n"
                    "# TYPE zdfd_status_age_seconds gauge\n";
  auto now = std::chrono::steady_clock::now();
  for (const auto& worker : workers) {
    PrinterStatus status = worker->Status();
    std::string printer = "printer=\"" + Label(worker->Id()) + "\"";
    for (const auto& [kindStatus, count] : status.outcomes) {
      // The map key joins kind and status with a space: "daily 200" gives kind "daily" and status
      // "200".
      std::size_t space = kindStatus.find(' ');
      jobs += "zdfd_jobs_total{" + printer + ",kind=\"" + Label(kindStatus.substr(0, space)) + "\",status=\"" +
              kindStatus.substr(space + 1) + "\"} " + std::to_string(count) + "\n";
    }
    queue += "zdfd_queue_length{" + printer + "} " + std::to_string(status.queued) + "\n";
    link += "zdfd_link_up{" + printer + "} " + (status.linkUp ? "1" : "0") + "\n";
    seconds += "zdfd_job_seconds_total{" + printer + "} " + Number(status.exchangeSeconds) + "\n";
    // A printer whose status was never read gets no age sample at all, rather than a misleading
    // zero.
    if (status.known)
      age += "zdfd_status_age_seconds{" + printer + "} " +
             Number(std::chrono::duration<double>(now - status.readAt).count()) + "\n";
  }
  return out + jobs + queue + link + seconds + age;
}

}  // namespace zdfd
