/*
 * Reads the fiscal status and remembers its receipt counter together with the link's count of
 * blocks written. The counter stands only while that count is unchanged; after any further block
 * StandingCounter answers kCounterUnknown.
 */
#include "handle/fiscal_status.h"

namespace zdf {
namespace handle {

int ReadFiscalStatus(zdf_printer* printer, const char* what, StatusReading* reading) {
  strict::FiscalStatus* status = &reading->status;
  int result = FinishQuery(printer, what, printer->core.SendStatusQuery(), strict::CheckSum::kNone, &reading->reply,
                           [status](const strict::Body& body, strict::Problem* problem) {
                             return strict::ReadFiscalStatus(body, status, problem);
                           });
  // A failed read notes nothing, so a counter from a malformed reply never reaches the handle.
  if (result == ZDF_OK) NoteCounter(printer, status->counter);
  return result;
}

void NoteCounter(zdf_printer* printer, long counter) {
  printer->counterRead = counter;
  // Taken after the query went out, so the query's own writing does not outdate the counter.
  printer->counterReadAtBlock = printer->core.GetLink().BlocksWritten();
}

long StandingCounter(const zdf_printer* printer) {
  if (printer->counterRead == kCounterUnknown) return kCounterUnknown;
  return printer->core.GetLink().BlocksWritten() == printer->counterReadAtBlock ? printer->counterRead
                                                                                : kCounterUnknown;
}

}  // namespace handle
}  // namespace zdf
