// Windows answers the question itself.
#include <windows.h>

#include "core/memory_probe.h"

namespace zdf {

bool IsReadable(const void* data, std::size_t count) {
  if (data == nullptr) return false;
  return IsBadReadPtr(data, count) == 0;
}

}  // namespace zdf
