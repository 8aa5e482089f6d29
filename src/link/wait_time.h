// A wait given in milliseconds, split into the seconds and microseconds that
// select takes.
#ifndef ZORBIKDF_LINK_WAIT_TIME_H
#define ZORBIKDF_LINK_WAIT_TIME_H

#include <cstdint>

namespace zdf {

struct WaitTime {
  long seconds;
  long microseconds;
};

// A negative time-out (a value from the configuration file) is no wait at all
// rather than a negative time handed to select, which fails or waits forever.
constexpr WaitTime SplitTimeout(std::int32_t milliseconds) {
  if (milliseconds < 0) milliseconds = 0;
  return WaitTime{static_cast<long>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000L};
}

}  // namespace zdf

#endif
