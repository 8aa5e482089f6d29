// The serial device an application names, as the system opens it: a path as
// given on POSIX; "COM3" as "\\.\COM3" on Windows, so that COM10 and above
// open too.  One backend per system.
#ifndef ZORBIKDF_HANDLE_SERIAL_DEVICE_H
#define ZORBIKDF_HANDLE_SERIAL_DEVICE_H

#include <cstddef>

namespace zdf {
namespace handle {

// False when the name does not fit size.
bool SerialDevicePath(const char* name, char* out, std::size_t size);

}  // namespace handle
}  // namespace zdf

#endif
