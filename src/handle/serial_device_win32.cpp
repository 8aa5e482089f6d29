/*
 * Puts the device prefix before plain COM names and copies other names, such as ones already
 * prefixed, as they are.
 */
#include <cstdio>
#include <cstring>

#include "handle/serial_device.h"

namespace zdf {
namespace handle {
namespace {

// Accepts COM in either case and a number without a leading zero: "com12" passes, "COM0" and
// "COM3:" do not.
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

bool SerialDevicePath(const char* name, char* out, std::size_t size) {
  // "COM3" becomes 8 characters and needs a size of at least 9.
  int n = IsComName(name) ? std::snprintf(out, size, "\\\\.\\%s", name) : std::snprintf(out, size, "%s", name);
  return n >= 0 && static_cast<std::size_t>(n) < size;
}

}  // namespace handle
}  // namespace zdf
