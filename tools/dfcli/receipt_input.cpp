/*
 * Builds the C structure that the printing library takes out of a ReceiptInput, without copying
 * its texts. The constructor first gathers string pointers and items in the view's own vectors,
 * then points receipt_ at them.
 */
#include "receipt_input.h"

namespace dfcli {

ReceiptView::ReceiptView(const ReceiptInput& input) {
  for (const std::string& line : input.header) header_.push_back(line.c_str());
  for (const std::string& line : input.extraLines) extraLines_.push_back(line.c_str());
  for (const ItemInput& item : input.items) {
    // Name and quantity are borrowed pointers, while the rate and the amounts are copied.
    items_.push_back(zdf_item{item.name.c_str(), item.quantity.c_str(), item.rate, item.price, item.gross,
                              item.discount});
  }
  // Taken once the vectors are full: a later push_back could move their storage and leave these
  // pointers dangling.
  receipt_.header_lines = header_.data();
  receipt_.header_line_count = header_.size();
  receipt_.items = items_.data();
  receipt_.item_count = items_.size();
  zdf_closing& closing = receipt_.closing;
  closing.number = 1;
  closing.cashier = input.cashier.c_str();
  closing.payment = input.payment;
  closing.total = input.total;
  closing.extra_lines = extraLines_.data();
  closing.extra_line_count = extraLines_.size();
  closing.discount = input.discount;
  // Without a card, receipt_.card keeps the null it was initialised with.
  if (input.hasCard) {
    const CardInput& c = input.card;
    card_.stored = c.refund ? 1 : 0;
    card_.till = c.till.c_str();
    card_.cashier = c.cashier.c_str();
    card_.receipt_number = c.receiptNumber.c_str();
    card_.party = c.party.c_str();
    card_.terminal = c.terminal.c_str();
    card_.card_name = c.cardName.c_str();
    card_.card_number = c.cardNumber.c_str();
    card_.expiry_month = c.expiryMonth.c_str();
    card_.expiry_year = c.expiryYear.c_str();
    card_.authorisation = c.authorisation.c_str();
    card_.amount = c.amount;
    // Points into this very object, so a copied view would refer to the card of the original.
    receipt_.card = &card_;
  }
}

}  // namespace dfcli
