// The widths of the printer's fields: how many characters of a text or an
// amount a command sends, the rest being cut.  Named once, so that a caller
// can check a text against its field before anything is sent.
#ifndef ZORBIKDF_PROTOCOL_FIELD_WIDTHS_H
#define ZORBIKDF_PROTOCOL_FIELD_WIDTHS_H

#include <cstddef>

#include "protocol/amount.h"

namespace zdf {
namespace field {

// An amount sent whole: the longest text FormatAmount writes.
constexpr std::size_t kWholeAmount = kAmountText - 1;

// The receipt header "$h" and the item lines "$l".
constexpr std::size_t kHeaderLine = 40;
constexpr std::size_t kItemName = 40;
constexpr std::size_t kItemQuantity = 16;
constexpr std::size_t kItemPrice = 10;
constexpr std::size_t kItemGross = 10;
constexpr std::size_t kItemDiscount = 10;

// The closings "$e" and the extended transaction end "$x".
constexpr std::size_t kClosingCode = 28;
// Three lines of 40 with their carriage returns.
constexpr std::size_t kClosingLinesBlock = 123;
constexpr std::size_t kClosingPayment = 11;
constexpr std::size_t kClosingTotal = 12;
constexpr std::size_t kClosingDiscount = 10;
constexpr std::size_t kExtendedLine = 40;
constexpr std::size_t kExtendedText = 16;

// The card slips "#g" and "#h", in payload order: till, cashier, receipt
// number, contracting party, terminal, card name, card number, month, year
// and authorisation code.
constexpr std::size_t kCardTextCount = 10;
constexpr std::size_t kCardTexts[kCardTextCount] = {2, 5, 12, 15, 8, 16, 20, 2, 2, 9};

// Cashier, shift and cash: "#p", "#q", "#k", "#w" and the extended shift
// report "#f".
constexpr std::size_t kShift = 8;
constexpr std::size_t kCashier = 32;
constexpr std::size_t kCashierNumber = 8;
constexpr std::size_t kDepositText = 20;
constexpr std::size_t kShiftReportText15 = 15;
constexpr std::size_t kShiftReportText5 = 5;
constexpr std::size_t kShiftReportListEntry = 10;
// The line-by-line report "#b": both texts of a line together.
constexpr std::size_t kReportLine = 122;

// Settings: the header "$f", the display "$d".
constexpr std::size_t kHeaderText = 250;
// A longer display text is refused, not cut.
constexpr std::size_t kDisplayText = 248;
constexpr std::size_t kDisplayAmount = 10;

// Service settings: NIP "$n" and the three "$u" texts.
constexpr std::size_t kNip = 13;
constexpr std::size_t kNuText1 = 3;
constexpr std::size_t kNuText2 = 8;
constexpr std::size_t kNuText3 = 8;

}  // namespace field
}  // namespace zdf

#endif
