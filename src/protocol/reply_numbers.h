// The numbers in the printer's replies, all read by one scanner as the
// standard decimal conversion of a 32-bit system reads them: blanks, a sign,
// decimal digits up to the first other character.
#ifndef ZORBIKDF_PROTOCOL_REPLY_NUMBERS_H
#define ZORBIKDF_PROTOCOL_REPLY_NUMBERS_H

#include <cstdint>

namespace zdf {

// The number at text[*cursor]; out-of-range values saturate at the 32-bit
// limits, and the result is taken modulo 65536.  The cursor moves over what
// was consumed and one separator after it, so numbers of any width and with
// leading zeros parse in sequence.  0xFFFF when the text there is no number.
std::uint16_t ParseReplyNumber(std::uint16_t* cursor, const char* text);

// A whole number (no digits give 0).  False when it does not fit 32 bits
// signed; *value then holds the nearest limit.
bool ReadWhole(const char* text, std::int32_t* value);

// An amount text ("22.00", "-1.5", "7") as exact hundredths, rounded to the
// nearest hundredth with halves away from zero.  False when it does not fit
// 32 bits signed.
bool ReadAmount(const char* text, std::int32_t* hundredths);

}  // namespace zdf

#endif
