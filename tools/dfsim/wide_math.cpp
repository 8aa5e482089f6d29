#include "wide_math.h"

#include <cstdint>
#include <limits>

namespace dfsim {

bool MultiplyDivide(long long a, long long b, long long d, long long* quotient, long long* remainder) {
  const std::uint64_t x = static_cast<std::uint64_t>(a), y = static_cast<std::uint64_t>(b);
  const std::uint64_t divisor = static_cast<std::uint64_t>(d);
  constexpr std::uint64_t kHalf = 0xFFFFFFFFu;
  const std::uint64_t lowLow = (x & kHalf) * (y & kHalf);
  const std::uint64_t lowHigh = (x & kHalf) * (y >> 32);
  const std::uint64_t highLow = (x >> 32) * (y & kHalf);
  const std::uint64_t middle = (lowLow >> 32) + (lowHigh & kHalf) + (highLow & kHalf);
  const std::uint64_t low = (middle << 32) | (lowLow & kHalf);
  const std::uint64_t high = (x >> 32) * (y >> 32) + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
  // A quotient of 64 bits or more needs the high half to be d or more.
  if (high >= divisor) return false;
  // Long division by bits; the running remainder stays below d < 2^63, so
  // doubling it never overflows.
  std::uint64_t rest = high, q = 0;
  for (int bit = 63; bit >= 0; --bit) {
    rest = (rest << 1) | ((low >> bit) & 1u);
    if (rest >= divisor) {
      rest -= divisor;
      q |= std::uint64_t{1} << bit;
    }
  }
  if (q > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) return false;
  *quotient = static_cast<long long>(q);
  *remainder = static_cast<long long>(rest);
  return true;
}

}  // namespace dfsim
