// The two-halves product and its division against the compiler's own 128-bit
// integer, around every carry and at the limits of a long long.
#include "wide_math.h"

#include <gtest/gtest.h>

#include <limits>

namespace dfsim {
namespace {

TEST(WideMath, MatchesA128BitInteger) {
  constexpr long long kMax = std::numeric_limits<long long>::max();
  const long long values[] = {0, 1, 999, 1000, 0xFFFFFFFFLL, 0x100000000LL, 0x1FFFFFFFFLL, 123456789012LL,
                              999999999999LL, 1LL << 62, kMax - 1, kMax};
  const long long divisors[] = {1, 7, 1000, 0xFFFFFFFFLL, 0x100000001LL, 1LL << 62, kMax};
  for (long long a : values) {
    for (long long b : values) {
      for (long long d : divisors) {
        SCOPED_TRACE(testing::Message() << a << " * " << b << " / " << d);
        unsigned __int128 product = static_cast<unsigned __int128>(a) * static_cast<unsigned __int128>(b);
        unsigned __int128 q = product / static_cast<unsigned __int128>(d);
        long long quotient = -1, remainder = -1;
        bool fits = MultiplyDivide(a, b, d, &quotient, &remainder);
        ASSERT_EQ(fits, q <= static_cast<unsigned __int128>(kMax));
        if (!fits) continue;
        EXPECT_EQ(static_cast<unsigned __int128>(quotient), q);
        EXPECT_EQ(static_cast<unsigned __int128>(remainder), product % static_cast<unsigned __int128>(d));
      }
    }
  }
}

}  // namespace
}  // namespace dfsim
