// Windows answers the question itself.
#include <windows.h>

#include <cstring>

#include "os/memory_probe.h"

namespace zdf {

bool CopyReadable(const MemoryRange* ranges, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (ranges[i].from == nullptr || IsBadReadPtr(ranges[i].from, ranges[i].count) != 0) return false;
  }
  // Copying starts only after every range has passed the check, so a false answer leaves all the
  // targets as they were.
  for (std::size_t i = 0; i < count; ++i) std::memcpy(ranges[i].to, ranges[i].from, ranges[i].count);
  return true;
}

}  // namespace zdf
