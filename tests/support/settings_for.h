// Link settings made in the test, without any configuration file.
#ifndef ZORBIKDF_TESTS_SETTINGS_FOR_H
#define ZORBIKDF_TESTS_SETTINGS_FOR_H

#include <cstdio>
#include <string>

#include "link/link_settings.h"

namespace zdf_test {

// A path too long for the device field is cut to fit and still ends in a zero byte; fields not set
// here keep the defaults of LinkSettings.
inline zdf::LinkSettings SerialSettingsFor(const std::string& device) {
  zdf::LinkSettings s;
  s.kind = zdf::LinkSettings::Kind::kSerial;
  std::snprintf(s.serial.device, sizeof s.serial.device, "%s", device.c_str());
  return s;
}

inline zdf::LinkSettings TcpSettingsFor(const std::string& host, int port) {
  zdf::LinkSettings s;
  s.kind = zdf::LinkSettings::Kind::kTcp;
  std::snprintf(s.remote.host, sizeof s.remote.host, "%s", host.c_str());
  // The cast keeps the low 16 bits, so port has to lie within 0 to 65535.
  s.remote.port = static_cast<std::uint16_t>(port);
  return s;
}

}  // namespace zdf_test

#endif
