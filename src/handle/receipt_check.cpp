/*
 * Puts each part of a receipt through the same Prepare calls that sending makes, keeps none of the
 * converted results, and compares the amounts with each other. The order is header, items,
 * closing, card; the first failure writes its reason and ends the check. The item loop builds the
 * sum that the closing is then measured against.
 */
#include "handle/receipt_check.h"

#include "handle/gross.h"
#include "handle/receipt_arguments.h"

namespace zdf {
namespace handle {

bool CheckReceipt(const zdf_receipt* receipt, CodePage page, std::size_t* item, Message* why) {
  *item = 0;
  if (receipt == nullptr) {
    why->Set("receipt: NULL");
    return false;
  }
  if (receipt->item_count == 0 || receipt->item_count > kMaxReceiptItems) {
    why->Set("receipt.item_count: %zu, a receipt has 1 to %zu items", receipt->item_count, kMaxReceiptItems);
    return false;
  }
  if (receipt->items == nullptr) {
    why->Set("receipt.items: NULL");
    return false;
  }
  HeaderArguments header;
  if (!PrepareHeader(static_cast<unsigned>(receipt->item_count), receipt->header_lines, receipt->header_line_count,
                     "receipt.header_", page, &header, why)) {
    return false;
  }
  zdf_amount sum = 0;
  // The index is stored before the item is looked at, so a return inside the loop names the item
  // at fault; after the loop it goes back to 0 for the closing and the card.
  for (std::size_t i = 0; i < receipt->item_count; ++i) {
    *item = i;
    const zdf_item& it = receipt->items[i];
    const ItemName name{"receipt.items", i};
    ItemArguments a;
    if (!PrepareItem(static_cast<unsigned>(i + 1), &it, name, page, &a, why)) return false;
    zdf_amount expected = 0;
    // A quantity of 1.5 is 1500 thousandths, so at a price of 200 the gross must be exactly 300. A
    // product that GrossOf cannot give fails here too.
    if (!GrossOf(a.thousandths, it.price, &expected) || expected != it.gross) {
      why->Set("%s: %lld, but %s x %lld is %lld", name.With(".gross").c_str(), static_cast<long long>(it.gross),
               a.quantity, static_cast<long long>(it.price), static_cast<long long>(expected));
      return false;
    }
    if (it.discount > it.gross) {
      why->Set("%s: %lld is more than the gross %lld", name.With(".discount").c_str(),
               static_cast<long long>(it.discount), static_cast<long long>(it.gross));
      return false;
    }
    // The discount is at most the gross here, so an item never lowers the sum; a discount equal to
    // the gross adds 0.
    sum += it.gross - it.discount;
  }
  *item = 0;
  ClosingArguments closing;
  if (!PrepareClosing(&receipt->closing, "receipt.closing", page, &closing, why)) return false;
  const zdf_closing& c = receipt->closing;
  if (c.discount > sum) {
    why->Set("receipt.closing.discount: %lld is more than the items' %lld", static_cast<long long>(c.discount),
             static_cast<long long>(sum));
    return false;
  }
  // Items worth 450 net with a closing discount of 50 need a total of exactly 400; a payment of
  // 400 or more then passes and 399 fails.
  if (c.total != sum - c.discount) {
    why->Set("receipt.closing.total: %lld, but the items less the discount make %lld", static_cast<long long>(c.total),
             static_cast<long long>(sum - c.discount));
    return false;
  }
  if (c.payment < c.total) {
    why->Set("receipt.closing.payment: %lld does not cover the total %lld", static_cast<long long>(c.payment),
             static_cast<long long>(c.total));
    return false;
  }
  if (receipt->card != nullptr) {
    CardArguments card;
    if (!PrepareCard(receipt->card, "receipt.card", page, &card, why)) return false;
  }
  return true;
}

}  // namespace handle
}  // namespace zdf
