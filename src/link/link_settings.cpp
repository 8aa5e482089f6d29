#include "link/link_settings.h"

#include <cstdio>

#include "link/config.h"

namespace zdf {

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
    ReadSerialDevice(portNumber, out->serial.device, sizeof out->serial.device);
  }
  config::ReadString("COMMON", "TraceFile", "", out->traceFile, sizeof out->traceFile);
  return true;
}

}  // namespace zdf
