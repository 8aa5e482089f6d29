#include "link/link_settings.h"

#include <cstdio>

#include "os/config.h"
#include "os/serial_device.h"

namespace zdf {
namespace {

// Every key an open of a port may need, read in one go: the remote ones
// first, in their own order.
enum PortKey : std::size_t { kRemoteKey = kRemoteKeyCount, kDeviceKey, kTraceFileKey, kPortKeyCount };

// The device of COMn: the key "Device" of its section where the system needs
// one named, else the system's own name for COMn.
void ReadSerialDevice(const config::Key& device, int portNumber, char* out, std::size_t size) {
  char fallback[kDeviceSize];
  os::DefaultSerialDevice(portNumber, fallback, sizeof fallback);
  if (os::kConfigurationNamesSerialDevice) {
    config::TextOf(device, fallback, out, size);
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
  config::Key keys[kPortKeyCount] = {};
  NameRemoteKeys(section, keys);
  keys[kRemoteKey].section = section;
  keys[kRemoteKey].key = "Remote";
  keys[kDeviceKey].section = section;
  keys[kDeviceKey].key = "Device";
  keys[kTraceFileKey].section = "COMMON";
  keys[kTraceFileKey].key = "TraceFile";
  config::ReadKeys(keys, kPortKeyCount);
  if (config::IntOf(keys[kRemoteKey], 0) != 0) {
    out->kind = LinkSettings::Kind::kTcp;
    // A refused TCP port leaves the record's port 0.
    ReadRemoteSettings(keys, &out->remote);
  } else {
    out->kind = LinkSettings::Kind::kSerial;
    ReadSerialDevice(keys[kDeviceKey], portNumber, out->serial.device, sizeof out->serial.device);
  }
  config::TextOf(keys[kTraceFileKey], "", out->traceFile, sizeof out->traceFile);
  return true;
}

}  // namespace zdf
