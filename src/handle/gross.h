// An item's value as the printer computes it: quantity (up to three decimals)
// times the unit price, rounded to the grosz with halves away from zero.
#ifndef ZORBIKDF_HANDLE_GROSS_H
#define ZORBIKDF_HANDLE_GROSS_H

#include "zdf.h"

namespace zdf {
namespace handle {

// "2", "0.5", "1,250": at most nine whole digits and three decimals after
// '.' or ',', above zero.  False when the text is no such quantity.
bool ParseQuantity(const char* text, long long* thousandths);

// thousandths x price / 1000, halves away from zero; false on overflow.
bool GrossOf(long long thousandths, zdf_amount price, zdf_amount* gross);

}  // namespace handle
}  // namespace zdf

#endif
