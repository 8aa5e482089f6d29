// The routes of /v1, each a function from a checked request to a reply; the
// service has already found the printer and checked the caller may use it.
#ifndef ZDFD_API_H
#define ZDFD_API_H

#include <string>

#include "request.h"

namespace zdfd {

class Service;
class PrinterWorker;
struct Caller;

// Printers and their status (api_printers.cpp).
Reply ListPrinters(Service& service, const Caller& caller);
Reply ShowPrinter(PrinterWorker& worker);
Reply QueueFiscalStatus(Service& service, const Request& request, PrinterWorker& worker);

// Receipts (api_receipts.cpp).
Reply PostReceipt(Service& service, const Request& request, PrinterWorker& worker);
Reply ShowReceipt(Service& service, PrinterWorker& worker, const std::string& key);
Reply ListReceipts(Service& service, const Request& request, PrinterWorker& worker);
Reply ResolveReceipt(Service& service, const Request& request, PrinterWorker& worker, const std::string& key);

// The other work on a printer (api_work.cpp): "daily", "periodic",
// "cash-in", "cash-out", "cancel", "clock", "display".
bool IsWork(const std::string& name);
Reply PostWork(Service& service, const Request& request, PrinterWorker& worker, const std::string& name);

// The service itself (api_service.cpp).
Reply Health(Service& service);
Reply OpenApi();
Reply MetricsText(Service& service);
Reply OpenEvents(Service& service, const Caller& caller);

// ?wait=MS of a request that queues a job: false with the answer when it is
// not a number of milliseconds up to kMaxWaitMs.
bool WaitOf(const Request& request, unsigned* waitMs, Reply* refusal);

}  // namespace zdfd

#endif
