// Which device is COMn on POSIX: the key "Device" of section [COMn].
#include <cstdio>

#include "link/config.h"
#include "link/link_settings.h"

namespace zdf {

void DefaultSerialDevice(int portNumber, char* out, std::size_t size) {
  std::snprintf(out, size, "/dev/ttyS%d", portNumber - 1);
}

void ReadSerialDevice(const config::Key& device, int portNumber, char* out, std::size_t size) {
  char fallback[24];
  DefaultSerialDevice(portNumber, fallback, sizeof fallback);
  config::TextOf(device, fallback, out, size);
}

}  // namespace zdf
