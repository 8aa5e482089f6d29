// The fiscal status "0#s" read strictly, for the query and for the check
// after a receipt's closing, and the receipt counter each reading leaves on
// the handle.
#ifndef ZORBIKDF_HANDLE_FISCAL_STATUS_H
#define ZORBIKDF_HANDLE_FISCAL_STATUS_H

#include <cstdint>

#include "handle/exchange.h"
#include "protocol/query_limits.h"

namespace zdf {
namespace handle {

// A status reply and what it says; status.finalText points into bytes.
struct StatusReading {
  std::uint8_t bytes[reply_limit::kStatus + 2];
  Reply reply{bytes, reply_limit::kStatus, 0, {}};
  strict::FiscalStatus status{};
};

// Sends "0#s" and reads its reply strictly into *reading: ZDF_OK, or the
// link's or the reply's failure.  what names the query in messages.
int ReadFiscalStatus(zdf_printer* printer, const char* what, StatusReading* reading);

// Keeps the counter of a status just read, as of the link's blocks written.
void NoteCounter(zdf_printer* printer, long counter);

// The counter as the last status read gave it, when nothing went out since;
// kCounterUnknown otherwise.
long StandingCounter(const zdf_printer* printer);

// Where the printer shows a receipt open: the status's first number.
inline bool ReceiptOpen(const strict::FiscalStatus& status) { return status.fields[0] != 0; }

}  // namespace handle
}  // namespace zdf

#endif
