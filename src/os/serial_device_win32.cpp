// Windows finds COM1 to COM9 by their names alone; COM10 and above only
// behind the device prefix, which therefore every COM name gets.
#include <cstdio>
#include <cstring>

#include "os/serial_device.h"

namespace zdf {
namespace os {
namespace {

constexpr char kDevicePrefix[] = "\\\\.\\";
constexpr std::size_t kDevicePrefixLength = sizeof kDevicePrefix - 1;

bool IsComName(const char* name) {
  if ((name[0] != 'C' && name[0] != 'c') || (name[1] != 'O' && name[1] != 'o') || (name[2] != 'M' && name[2] != 'm')) {
    return false;
  }
  if (name[3] < '1' || name[3] > '9') return false;
  for (const char* p = name + 3; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  return true;
}

}  // namespace

const bool kConfigurationNamesSerialDevice = false;

void DefaultSerialDevice(int portNumber, char* out, std::size_t size) {
  std::snprintf(out, size, "%sCOM%d", kDevicePrefix, portNumber);
}

bool SerialDevicePath(const char* name, char* out, std::size_t size) {
  int n = IsComName(name) ? std::snprintf(out, size, "%s%s", kDevicePrefix, name)
                          : std::snprintf(out, size, "%s", name);
  return n >= 0 && static_cast<std::size_t>(n) < size;
}

const char* SerialDeviceName(const char* device) {
  return std::strncmp(device, kDevicePrefix, kDevicePrefixLength) == 0 ? device + kDevicePrefixLength : device;
}

}  // namespace os
}  // namespace zdf
