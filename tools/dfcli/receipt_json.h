// The JSON receipt: one receipt object, or an array of them for a batch.
//
//   {"cashier": "KASA1", "header": ["..."],
//    "items": [{"name": "CHLEB", "quantity": "2", "rate": "A", "price": "3.50",
//               "gross": "7.00", "discount": "0.50"}],
//    "discount": "1.00", "extra_lines": ["..."], "payment": "10.00", "total": "5.50",
//    "card": {"amount": "5.50", "card_name": "VISA", ...}}
//
// Every field is checked here, before anything is sent: the message names the
// line and column of malformed JSON, or the field ("items[1].price").
#ifndef DFCLI_RECEIPT_JSON_H
#define DFCLI_RECEIPT_JSON_H

#include <string>
#include <vector>

#include "receipt_input.h"

namespace dfcli {

// source names the text in messages ("receipt.json", "-" for standard input).
// Throws InputError.
std::vector<ReceiptInput> ReadReceipts(const std::string& text, const std::string& source);

}  // namespace dfcli

#endif
