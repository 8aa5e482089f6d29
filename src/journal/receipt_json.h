// The receipt as the journal keeps it: one canonical JSON text, so that the
// same receipt asked again under its key compares equal byte for byte and an
// operator can read what was sent.
#ifndef ZORBIKDF_JOURNAL_RECEIPT_JSON_H
#define ZORBIKDF_JOURNAL_RECEIPT_JSON_H

#include <string>

#include "zdf.h"

namespace zdf {
namespace journal {

std::string ReceiptJson(const zdf_receipt& receipt);

// The receipt's total in grosze, as its closing says.
inline zdf_amount ReceiptTotal(const zdf_receipt& receipt) { return receipt.closing.total; }

}  // namespace journal
}  // namespace zdf

#endif
