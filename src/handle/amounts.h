// The application's numbers in the legacy command's fields: 64-bit grosze
// into the 32-bit amount a command takes, and small numbers into the one-byte
// number fields.  Refused, naming the argument, when the field cannot carry
// the value: never wrapped, never cut.
#ifndef ZORBIKDF_HANDLE_AMOUNTS_H
#define ZORBIKDF_HANDLE_AMOUNTS_H

#include <cstddef>
#include <cstdint>

#include "handle/message.h"
#include "protocol/amount.h"
#include "zdf.h"

namespace zdf {
namespace handle {

// How a command sends one amount: signed or unsigned 32 bits, and the count
// of characters of its text that the command keeps.
struct AmountField {
  AmountSign sign;
  std::size_t maxChars;
};

// value as the command's 32-bit argument into *out; false with the reason in *why.
bool ToPrinterAmount(zdf_amount value, const char* label, const AmountField& field, std::uint32_t* out, Message* why);

// A number field: 0 to 255.
bool ToNumberField(unsigned value, const char* label, std::uint32_t* out, Message* why);

// A whole number within [low, high], for counts, modes and clock fields.
bool InRange(long value, long low, long high, const char* label, Message* why);

}  // namespace handle
}  // namespace zdf

#endif
