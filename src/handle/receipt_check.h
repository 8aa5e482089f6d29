// The checks of a whole receipt before any of it is sent: every text and
// amount fits its field, each gross is quantity x price as the printer
// computes it, the items less the discount make the total, and the payment
// covers it.
#ifndef ZORBIKDF_HANDLE_RECEIPT_CHECK_H
#define ZORBIKDF_HANDLE_RECEIPT_CHECK_H

#include <cstddef>

#include "handle/message.h"
#include "protocol/codepage.h"
#include "zdf.h"

namespace zdf {
namespace handle {

// The most items a receipt announces: the header's count is one byte.
constexpr std::size_t kMaxReceiptItems = 255;

// True when the receipt may go out; otherwise the reason in *why, and the
// index of the item it concerns in *item (0 when it concerns none).
bool CheckReceipt(const zdf_receipt* receipt, CodePage page, std::size_t* item, Message* why);

}  // namespace handle
}  // namespace zdf

#endif
