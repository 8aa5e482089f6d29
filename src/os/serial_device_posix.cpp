/*
 * Passes device names through unchanged and builds a path only for a COM number.
 */
#include <cstdio>

#include "os/serial_device.h"

namespace zdf {
namespace os {

const bool kConfigurationNamesSerialDevice = true;

void DefaultSerialDevice(int portNumber, char* out, std::size_t size) {
  // ttyS counts from 0, so COM1 is /dev/ttyS0.
  std::snprintf(out, size, "/dev/ttyS%d", portNumber - 1);
}

bool SerialDevicePath(const char* name, char* out, std::size_t size) {
  int n = std::snprintf(out, size, "%s", name);
  // n leaves out the terminating null, so n equal to size already means a cut name.
  return n >= 0 && static_cast<std::size_t>(n) < size;
}

const char* SerialDeviceName(const char* device) { return device; }

}  // namespace os
}  // namespace zdf
