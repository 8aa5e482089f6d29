// The printers and their status, read from what each worker keeps, so that
// the answer never waits for a printer.
#include "api.h"
#include "errors.h"
#include "service_limits.h"
#include "service.h"
#include "status_json.h"

namespace zdfd {

// The default is stored before the query is looked at, so a request without wait succeeds with
// kDefaultWaitMs. Callers may pass a field of the same reply for waitMs and refusal, since a
// refusal replaces that reply whole.
bool WaitOf(const Request& request, unsigned* waitMs, Reply* refusal) {
  *waitMs = kDefaultWaitMs;
  auto it = request.query.find("wait");
  if (it == request.query.end()) return true;
  const std::string& text = it->second;
  // Only digits pass, since std::stoul alone would also take a sign or leading spaces. The limit
  // of six, leading zeros included, keeps the conversion from throwing on a huge number. An empty
  // value, as in ?wait=, is refused.
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos ||
      std::stoul(text) > kMaxWaitMs) {
    *refusal = Immediate(ServiceError(400, "bad-request", "wait must be milliseconds from 0 to " +
                                                              std::to_string(kMaxWaitMs)));
    return false;
  }
  *waitMs = static_cast<unsigned>(std::stoul(text));
  return true;
}

Reply ListPrinters(Service& service, const Caller& caller) {
  nlohmann::json printers = nlohmann::json::array();
  auto now = std::chrono::steady_clock::now();
  for (const auto& worker : service.Workers()) {
    // A printer the caller may not use is left out without an error, so the list can be empty and
    // still answer 200.
    if (caller.MayUse(worker->Id())) printers.push_back(StatusJson(worker->Id(), worker->Status(), now));
  }
  return Immediate({200, {{"printers", printers}}});
}

Reply ShowPrinter(PrinterWorker& worker) {
  return Immediate({200, StatusJson(worker.Id(), worker.Status(), std::chrono::steady_clock::now())});
}

Reply QueueFiscalStatus(Service& service, const Request& request, PrinterWorker& worker) {
  Reply reply;
  if (!WaitOf(request, &reply.waitMs, &reply)) return reply;
  reply.job = std::make_shared<Job>("fiscal-status", "", [](PrinterAccess& access) -> Answer {
    Answer error;
    zdf_printer* printer = access.Handle(&error);
    if (printer == nullptr) return error;
    zdf_fiscal_status fiscal{};
    int result = zdf_fiscal_status_query(printer, &fiscal);
    std::string message = zdf_error_message(printer);
    // Reported ahead of the branch, so that success and failure both reach access.
    access.Report(result, message);
    if (result != ZDF_OK) return LibraryError(result, message, zdf_printer_error(printer));
    return {200, FiscalStatusJson(fiscal)};
  });
  if (!service.Queue(worker, reply.job, &reply)) return reply;
  return reply;
}

}  // namespace zdfd
