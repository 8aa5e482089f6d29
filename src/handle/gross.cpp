/*
 * Computes an item's value in whole numbers, without floating point: ParseQuantity turns the text
 * into thousandths, and GrossOf multiplies them by the price and rounds. Both write their output
 * only on success.
 */
#include "handle/gross.h"

namespace zdf {
namespace handle {

bool ParseQuantity(const char* text, long long* thousandths) {
  if (text == nullptr) return false;
  long long whole = 0;
  int wholeDigits = 0;
  const char* p = text;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // Nine digits keep the value below 10^12 thousandths, far inside long long.
    if (++wholeDigits > 9) return false;
    whole = whole * 10 + (*p - '0');
  }
  if (wholeDigits == 0) return false;
  long long fraction = 0;
  int decimals = 0;
  if (*p == '.' || *p == ',') {
    for (++p; *p >= '0' && *p <= '9'; ++p) {
      if (++decimals > 3) return false;
      fraction = fraction * 10 + (*p - '0');
    }
    if (decimals == 0) return false;
  }
  if (*p != '\0') return false;
  // Pads to three decimals: "1,25" has fraction 25, becomes 250, and gives 1250.
  for (int d = decimals; d < 3; ++d) fraction *= 10;
  long long value = whole * 1000 + fraction;
  if (value <= 0) return false;
  *thousandths = value;
  return true;
}

bool GrossOf(long long thousandths, zdf_amount price, zdf_amount* gross) {
  long long product = 0;
  if (__builtin_mul_overflow(thousandths, static_cast<long long>(price), &product)) return false;
  long long whole = product / 1000;
  long long rest = product % 1000;
  // C++ division truncates toward zero: a remainder of half or more moves away from it.
  if (rest >= 500) ++whole;
  if (rest <= -500) --whole;
  *gross = whole;
  return true;
}

}  // namespace handle
}  // namespace zdf
