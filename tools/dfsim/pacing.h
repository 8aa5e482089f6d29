// One direction of a serial line at N baud, 8N1: ten bit times a byte.
#ifndef DFSIM_PACING_H
#define DFSIM_PACING_H

#include <chrono>

namespace dfsim {

using SteadyTime = std::chrono::steady_clock::time_point;

class Pacer {
 public:
  // 0 baud: no pacing, every byte is through at once.
  explicit Pacer(long baud)
      : byteTime_(baud > 0 ? std::chrono::nanoseconds(10'000'000'000LL / baud) : std::chrono::nanoseconds(0)) {}

  // When a byte that is ready at `ready` has crossed the line: the line
  // carries one byte at a time, so it waits for the bytes before it.
  SteadyTime Through(SteadyTime ready) {
    if (byteTime_.count() == 0) return ready;
    SteadyTime start = ready > lineFree_ ? ready : lineFree_;
    lineFree_ = start + byteTime_;
    return lineFree_;
  }

 private:
  std::chrono::nanoseconds byteTime_;
  SteadyTime lineFree_{};
};

}  // namespace dfsim

#endif
