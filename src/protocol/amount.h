// Amounts in hundredths as the printer's decimal text.
#ifndef ZORBIKDF_PROTOCOL_AMOUNT_H
#define ZORBIKDF_PROTOCOL_AMOUNT_H

#include <cstddef>
#include <cstdint>

namespace zdf {

// How a command takes the 32 bits of an amount argument.
enum class AmountSign { kSigned, kUnsigned };

// Longest texts, terminating zero included.
constexpr std::size_t kAmountText = 13;  // "-21474836.48"
constexpr std::size_t kFixed2Text = 12;  // "42949672.95"

// The amount times 0.01: whole amounts without decimals ("7"), all others with
// exactly two ("3.50").  out holds at least kAmountText bytes.
char* FormatAmount(std::uint32_t amount, AmountSign sign, char* out);

// "%lu.%02lu" of value / 100 and value % 100, always with two decimals.
// out holds at least kFixed2Text bytes.
char* FormatFixed2(std::uint32_t value, char* out);

}  // namespace zdf

#endif
