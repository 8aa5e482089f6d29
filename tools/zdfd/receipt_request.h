// The body of POST .../receipts turned into a receipt the library can print,
// by the one receipt codec: a body that is no receipt, or one that does not
// add up, is refused with the field's JSON pointer before anything is queued.
#ifndef ZDFD_RECEIPT_REQUEST_H
#define ZDFD_RECEIPT_REQUEST_H

#include <memory>
#include <string>

#include "job.h"
#include "zdf.hpp"

namespace zdfd {

// nullptr with the answer (400) when the body is no receipt.
std::shared_ptr<const zdf::Receipt> ReadReceiptRequest(const std::string& body, Answer* error);

}  // namespace zdfd

#endif
