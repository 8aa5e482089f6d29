// What printing a receipt through the journal answers, shared by a
// printer's own receipts and a pool's, so that both say the same thing of
// the same outcome.
#ifndef ZDFD_RECEIPT_ANSWER_H
#define ZDFD_RECEIPT_ANSWER_H

#include <string>

#include "job.h"
#include "receipt_request.h"
#include "request.h"

namespace zdfd {

// An Idempotency-Key the service takes: it goes into paths as it is.
bool ValidKey(const std::string& key);
// 400 naming what is wrong with key.
Reply BadKey(const std::string& key);
// Prints receipt at most once under journalKey on the worker's thread, and
// answers with its outcome under the client's key.
Answer PrintReceiptOnce(PrinterAccess& access, const PrintableReceipt& receipt, const std::string& key,
                        const std::string& journalKey);

}  // namespace zdfd

#endif
