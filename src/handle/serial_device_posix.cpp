/*
 * Passes the device name on unchanged, failing when it and its terminating zero exceed size.
 */
#include <cstdio>

#include "handle/serial_device.h"

namespace zdf {
namespace handle {

bool SerialDevicePath(const char* name, char* out, std::size_t size) {
  int n = std::snprintf(out, size, "%s", name);
  return n >= 0 && static_cast<std::size_t>(n) < size;
}

}  // namespace handle
}  // namespace zdf
