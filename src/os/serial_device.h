// How the system names serial devices.  One backend per system:
// serial_device_posix.cpp, serial_device_win32.cpp.
#ifndef ZORBIKDF_OS_SERIAL_DEVICE_H
#define ZORBIKDF_OS_SERIAL_DEVICE_H

#include <cstddef>

namespace zdf {
namespace os {

// Whether the configuration file may name the device of a COM port (key
// "Device"): on POSIX it must, as COMn means nothing there; Windows opens
// COMn itself.
extern const bool kConfigurationNamesSerialDevice;

// The device that is COMn when nothing else is said: /dev/ttyS<n-1> on POSIX,
// "\\.\COMn" on Windows (so that COM10 and above open too).
void DefaultSerialDevice(int portNumber, char* out, std::size_t size);

// The device an application names, as the system opens it: a path as given
// on POSIX; "COM3" as "\\.\COM3" on Windows.  False when it does not fit.
bool SerialDevicePath(const char* name, char* out, std::size_t size);

// device as people name it: "COM3" for "\\.\COM3" on Windows; as it is
// anywhere else.
const char* SerialDeviceName(const char* device);

}  // namespace os
}  // namespace zdf

#endif
