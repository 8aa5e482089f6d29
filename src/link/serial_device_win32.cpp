// Which device is COMn on Windows: the system's own name for it, with the
// device prefix without which CreateFileA finds COM1 to COM9 only.
#include <cstdio>

#include "link/link_settings.h"

namespace zdf {

void DefaultSerialDevice(int portNumber, char* out, std::size_t size) {
  std::snprintf(out, size, "\\\\.\\COM%d", portNumber);
}

void ReadSerialDevice(const config::Key&, int portNumber, char* out, std::size_t size) {
  DefaultSerialDevice(portNumber, out, size);
}

}  // namespace zdf
