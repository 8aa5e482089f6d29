// Where a printer is: a COM number as ZORBIKDF.INI configures it, a serial
// device, or a host and port of a serial-port server.
#ifndef DFCLI_TARGET_H
#define DFCLI_TARGET_H

#include <string>

#include "zdf.h"

namespace dfcli {

struct Target {
  enum class Kind { kIniPort, kDevice, kTcp };
  Kind kind = Kind::kDevice;
  int port = 0;       // kIniPort: n of COMn
  std::string path;   // kDevice
  std::string host;   // kTcp
  unsigned tcpPort = 0;
  // "COM3", "/dev/ttyUSB0", "127.0.0.1:4001": how messages name it.
  std::string Name() const;
};

// Each throws InputError naming the option.
Target IniPortTarget(const std::string& text);
Target DeviceTarget(const std::string& path);
Target TcpTarget(const std::string& hostAndPort);

struct LinkOptions {
  unsigned readTimeoutMs = 0;   // 0: the library's default
  unsigned writeTimeoutMs = 0;
  unsigned deadlineMs = 0;      // the longest a query may take, 0: the library's default
};

// zdf_open_* for the target; the time-outs apply to devices and TCP (a COM
// number takes those of ZORBIKDF.INI).
int OpenTarget(const Target& target, const LinkOptions& options, zdf_printer** out);

}  // namespace dfcli

#endif
