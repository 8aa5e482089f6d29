// Amounts as people and receipts write them: decimal złoty with at most two
// decimals ("3.50", "7"), held as whole grosze.
#ifndef DFCLI_AMOUNT_H
#define DFCLI_AMOUNT_H

#include <string>

#include "zdf.h"

namespace dfcli {

// The largest amount any of the printer's amount fields carries.
constexpr zdf_amount kMaxAmount = 2147483647;

// "3.50" -> 350.  Digits, optionally '.' and one or two more; no sign, no
// blanks, at most kMaxAmount.  Throws InputError naming field.
zdf_amount ParseAmount(const std::string& text, const std::string& field);

// 350 -> "3.50", -100 -> "-1.00".
std::string FormatAmount(zdf_amount grosze);

// A percentage with at most two decimals, 0 to 100: "23" -> 2300.
unsigned ParsePercent(const std::string& text, const std::string& field);
std::string FormatPercent(zdf_amount hundredths);

}  // namespace dfcli

#endif
