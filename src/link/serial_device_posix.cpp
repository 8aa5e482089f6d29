// Which device is COMn on POSIX: the key "Device" of section [COMn].
#include <cstdio>

#include "link/config.h"
#include "link/link_settings.h"

namespace zdf {

void DefaultSerialDevice(int portNumber, char* out, std::size_t size) {
  std::snprintf(out, size, "/dev/ttyS%d", portNumber - 1);
}

void ReadSerialDevice(int portNumber, char* out, std::size_t size) {
  char section[8];
  char fallback[24];
  std::snprintf(section, sizeof section, "COM%d", portNumber);
  DefaultSerialDevice(portNumber, fallback, sizeof fallback);
  config::ReadString(section, "Device", fallback, out, size);
}

}  // namespace zdf
