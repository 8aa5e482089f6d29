/*
 * Checks the application's numbers before a command is built from them. An amount must pass two
 * tests, the 32-bit range and then the length of its formatted text. Each check writes its output
 * only on success; on refusal it leaves the reason in the message and returns false.
 */
#include "handle/amounts.h"

#include <cstring>

namespace zdf {
namespace handle {

bool ToPrinterAmount(zdf_amount value, const char* label, const AmountField& field, std::uint32_t* out, Message* why) {
  const bool isSigned = field.sign == AmountSign::kSigned;
  const zdf_amount low = isSigned ? -2147483648LL : 0;
  const zdf_amount high = isSigned ? 2147483647LL : 4294967295LL;
  if (value < low || value > high) {
    if (!isSigned && value < 0) {
      why->Set("%s: %lld is negative; the field takes no sign", label, static_cast<long long>(value));
    } else {
      why->Set("%s: %lld is out of the field's range %lld to %lld", label, static_cast<long long>(value),
               static_cast<long long>(low), static_cast<long long>(high));
    }
    return false;
  }
  // The range is already checked, so the conversion loses nothing: -150 becomes 4294967146, and
  // field.sign tells FormatAmount to read those bits as signed again.
  const std::uint32_t bits = static_cast<std::uint32_t>(value);
  // The command cuts the amount's text to the field: what would be cut cannot go.
  char text[kAmountText];
  FormatAmount(bits, field.sign, text);
  // The text can be too long even for a value that fits 32 bits.
  if (std::strlen(text) > field.maxChars) {
    why->Set("%s: %lld goes as \"%s\", longer than the field's %zu characters", label, static_cast<long long>(value),
             text, field.maxChars);
    return false;
  }
  *out = bits;
  return true;
}

bool ToNumberField(unsigned value, const char* label, std::uint32_t* out, Message* why) {
  // A negative int passed as unsigned arrives as a huge value and is refused here too.
  if (value > 255) {
    why->Set("%s: %u is out of range 0 to 255", label, value);
    return false;
  }
  *out = value;
  return true;
}

bool InRange(long value, long low, long high, const char* label, Message* why) {
  if (value < low || value > high) {
    why->Set("%s: %ld is out of range %ld to %ld", label, value, low, high);
    return false;
  }
  return true;
}

}  // namespace handle
}  // namespace zdf
