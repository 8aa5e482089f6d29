/*
 * Turns the text of an option into a Target and opens the printer it names. The builders throw
 * InputError before a Target exists, so one they return has the fields of its kind filled in and
 * its numbers in range. OpenTarget and Name then branch on kind and read just those fields.
 */
#include "target.h"

#include <cctype>

#include "input_error.h"

namespace dfcli {
namespace {

// A decimal number low..high, or -1.
long Number(const std::string& text, long low, long high) {
  // The length limit keeps value at 999999 or less, so it cannot overflow a long. Leading zeros
  // count towards it: "007" gives 7, "0000007" is refused.
  if (text.empty() || text.size() > 6) return -1;
  long value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    value = value * 10 + (c - '0');
  }
  return value < low || value > high ? -1 : value;
}

}  // namespace

std::string Target::Name() const {
  switch (kind) {
    case Kind::kIniPort: return "COM" + std::to_string(port);
    case Kind::kDevice: return path;
    case Kind::kTcp: return host + ":" + std::to_string(tcpPort);
  }
  return "";
}

Target IniPortTarget(const std::string& text) {
  long n = Number(text, 1, 255);
  if (n < 0) throw InputError("--port: \"" + text + "\" is not a COM number 1 to 255");
  Target t;
  t.kind = Target::Kind::kIniPort;
  t.port = static_cast<int>(n);
  return t;
}

Target DeviceTarget(const std::string& path) {
  if (path.empty()) throw InputError("--device: empty path");
  Target t;
  t.kind = Target::Kind::kDevice;
  t.path = path;
  return t;
}

Target TcpTarget(const std::string& hostAndPort) {
  // The last colon splits, so "::1:4001" gives host "::1" and port 4001.
  std::size_t colon = hostAndPort.rfind(':');
  long port = colon == std::string::npos ? -1 : Number(hostAndPort.substr(colon + 1), 1, 65535);
  // A colon at 0 means an empty host.
  if (colon == 0 || port < 0) {
    throw InputError("--tcp: \"" + hostAndPort + "\" is not HOST:PORT with a port 1 to 65535");
  }
  Target t;
  t.kind = Target::Kind::kTcp;
  t.host = hostAndPort.substr(0, colon);
  t.tcpPort = static_cast<unsigned>(port);
  return t;
}

int OpenTarget(const Target& target, const LinkOptions& options, zdf_printer** out) {
  switch (target.kind) {
    case Target::Kind::kIniPort: return zdf_open_ini(target.port, out);
    case Target::Kind::kDevice:
      return zdf_open_serial(target.path.c_str(), options.readTimeoutMs, options.writeTimeoutMs, out);
    case Target::Kind::kTcp:
      return zdf_open_tcp(target.host.c_str(), target.tcpPort, options.readTimeoutMs, options.writeTimeoutMs, out);
  }
  return ZDF_E_ARGUMENT;
}

}  // namespace dfcli
