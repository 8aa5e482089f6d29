// Amounts and percentages as people write them on dfcli's command line; the
// złoty rules are the receipt codec's, so that a receipt and a command read
// an amount alike.
#ifndef DFCLI_AMOUNT_H
#define DFCLI_AMOUNT_H

#include <string>

#include "zdf.h"
#include "zdf_receipt_json.hpp"

namespace dfcli {

using zdf::receipt_json::FormatZloty;

// "3.50" -> 350 (zdf::receipt_json::ParseZloty).  Throws InputError naming field.
zdf_amount ParseAmount(const std::string& text, const std::string& field);

// A percentage with at most two decimals, 0 to 100: "23" -> 2300.
unsigned ParsePercent(const std::string& text, const std::string& field);
std::string FormatPercent(zdf_amount hundredths);

}  // namespace dfcli

#endif
