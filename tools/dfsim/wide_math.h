// A till's amounts multiplied together overflow 64 bits long before they are
// absurd, and not every compiler has a 128-bit integer: the product is worked
// out in two 64-bit halves and divided back down exactly.
#ifndef DFSIM_WIDE_MATH_H
#define DFSIM_WIDE_MATH_H

namespace dfsim {

// a * b / d and a * b % d for a, b >= 0 and d > 0; false when the quotient
// does not fit in a long long.
bool MultiplyDivide(long long a, long long b, long long d, long long* quotient, long long* remainder);

}  // namespace dfsim

#endif
