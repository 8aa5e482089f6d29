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

// A decoded receipt with its zdf.h form, which points into it (so neither
// moves once made).
class PrintableReceipt {
 public:
  explicit PrintableReceipt(zdf::Receipt receipt) : receipt_(std::move(receipt)), c_(receipt_) {}
  PrintableReceipt(const PrintableReceipt&) = delete;
  PrintableReceipt& operator=(const PrintableReceipt&) = delete;
  const zdf_receipt* get() const noexcept { return c_.get(); }

 private:
  zdf::Receipt receipt_;
  zdf::detail::CReceipt c_;
};

// nullptr with the answer (400) when the body is no receipt.
std::shared_ptr<const PrintableReceipt> ReadReceiptRequest(const std::string& body, Answer* error);

}  // namespace zdfd

#endif
