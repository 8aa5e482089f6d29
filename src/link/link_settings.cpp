#include "link/link_settings.h"

#include <cstdio>

#include "os/config.h"
#include "os/serial_device.h"

namespace zdf {
namespace {

// The device of COMn: the key "Device" of its section where the system needs
// one named, else the system's own name for COMn.
void ReadSerialDevice(const char* section, int portNumber, char* out, std::size_t size) {
  char fallback[kDeviceSize];
  os::DefaultSerialDevice(portNumber, fallback, sizeof fallback);
  if (os::kConfigurationNamesSerialDevice) {
    config::ReadString(section, "Device", fallback, out, size);
  } else {
    std::snprintf(out, size, "%s", fallback);
  }
}

}  // namespace

bool ReadLinkSettings(int portNumber, LinkSettings* out) {
  if (portNumber < 1 || portNumber > 255) return false;
  *out = LinkSettings{};
  out->portNumber = portNumber;
  char section[8];
  std::snprintf(section, sizeof section, "COM%d", portNumber);
  if (config::ReadInt(section, "Remote", 0) != 0) {
    out->kind = LinkSettings::Kind::kTcp;
    // A refused TCP port leaves the record's port 0.
    ReadRemoteSettings(section, &out->remote);
  } else {
    out->kind = LinkSettings::Kind::kSerial;
    ReadSerialDevice(section, portNumber, out->serial.device, sizeof out->serial.device);
  }
  config::ReadString("COMMON", "TraceFile", "", out->traceFile, sizeof out->traceFile);
  return true;
}

}  // namespace zdf
