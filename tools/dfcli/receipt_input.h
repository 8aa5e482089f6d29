// A receipt read from JSON: its texts and amounts, checked, owned here, and
// the zdf_receipt that points into them.
#ifndef DFCLI_RECEIPT_INPUT_H
#define DFCLI_RECEIPT_INPUT_H

#include <string>
#include <vector>

#include "zdf.h"

namespace dfcli {

struct ItemInput {
  std::string name;
  std::string quantity;
  char rate = 'A';
  zdf_amount price = 0;
  zdf_amount gross = 0;
  zdf_amount discount = 0;
};

struct CardInput {
  bool refund = false;  // "#h", the slip of a refund to the card
  std::string till, cashier, receiptNumber, party, terminal, cardName, cardNumber, expiryMonth, expiryYear,
      authorisation;
  zdf_amount amount = 0;
};

struct ReceiptInput {
  std::string source;  // where it came from, for messages: "receipt.json" or "receipt.json[2]"
  std::vector<std::string> header;
  std::vector<ItemInput> items;
  std::string cashier;
  std::vector<std::string> extraLines;
  zdf_amount discount = 0;
  zdf_amount payment = 0;
  zdf_amount total = 0;
  bool hasCard = false;
  CardInput card;
};

// The zdf_receipt of an input, valid while both live and the input is not
// changed.
class ReceiptView {
 public:
  explicit ReceiptView(const ReceiptInput& input);
  ReceiptView(const ReceiptView&) = delete;
  ReceiptView& operator=(const ReceiptView&) = delete;
  const zdf_receipt* Get() const { return &receipt_; }

 private:
  std::vector<const char*> header_;
  std::vector<const char*> extraLines_;
  std::vector<zdf_item> items_;
  zdf_card_slip card_{};
  zdf_receipt receipt_{};
};

}  // namespace dfcli

#endif
