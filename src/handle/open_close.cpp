// Opening a printer (a serial device, a TCP server, or a port as ZORBIKDF.INI
// configures it) with the legacy connection sequence, and closing it.  A
// failed open leaves nothing open and its message on the calling thread.
#include <cstdio>
#include <cstring>
#include <new>

#include "handle/printer_handle.h"
#include "link/link_settings.h"
#include "os/serial_device.h"

namespace zdf {
namespace handle {
namespace {

int FailOpen(int code, const char* format, const char* argument) {
  ThreadMessage().Set(format, argument);
  return code;
}

// Runs the connection sequence on a new handle; *out receives it only when
// the printer answered.
int OpenWith(const LinkSettings& settings, const char* name, zdf_printer** out) {
  zdf_printer* printer = new (std::nothrow) zdf_printer;
  if (printer == nullptr) return FailOpen(ZDF_E_NO_MEMORY, "no memory for a printer handle for %s", name);
  std::snprintf(printer->name, sizeof printer->name, "%s", name);
  if (printer->core.Connect(settings) != 1) {
    int code = LinkFailure(printer, "the fiscal status query \"0#s\"");
    ThreadMessage().Set("%s", printer->message.text);
    printer->core.Disconnect();
    delete printer;
    return code;
  }
  ThreadMessage().Clear();
  *out = printer;
  return ZDF_OK;
}

bool OutputGiven(zdf_printer** out) {
  if (out == nullptr) {
    ThreadMessage().Set("out: NULL; the handle needs somewhere to go");
    return false;
  }
  *out = nullptr;
  return true;
}

}  // namespace
}  // namespace handle
}  // namespace zdf

using zdf::handle::FailOpen;
using zdf::handle::OpenWith;
using zdf::handle::OutputGiven;

extern "C" {

int zdf_open_serial(const char* device, unsigned read_timeout_ms, unsigned write_timeout_ms, zdf_printer** out) {
  if (!OutputGiven(out)) return ZDF_E_ARGUMENT;
  if (device == nullptr || device[0] == '\0') return FailOpen(ZDF_E_ARGUMENT, "device: %s", "empty or NULL");
  zdf::LinkSettings settings;
  settings.kind = zdf::LinkSettings::Kind::kSerial;
  if (!zdf::os::SerialDevicePath(device, settings.serial.device, sizeof settings.serial.device)) {
    return FailOpen(ZDF_E_ARGUMENT, "device: \"%.64s...\" is longer than a device path may be", device);
  }
  if (read_timeout_ms != 0) {
    settings.serial.readConstantMs = read_timeout_ms;
    settings.serial.readMultiplierMs = 0;
  }
  if (write_timeout_ms != 0) {
    settings.serial.writeConstantMs = write_timeout_ms;
    settings.serial.writeMultiplierMs = 0;
  }
  return OpenWith(settings, device, out);
}

int zdf_open_tcp(const char* host, unsigned port, unsigned read_timeout_ms, unsigned write_timeout_ms,
                 zdf_printer** out) {
  if (!OutputGiven(out)) return ZDF_E_ARGUMENT;
  zdf::LinkSettings settings;
  settings.kind = zdf::LinkSettings::Kind::kTcp;
  if (host == nullptr || host[0] == '\0') return FailOpen(ZDF_E_ARGUMENT, "host: %s", "empty or NULL");
  if (std::strlen(host) >= sizeof settings.remote.host) {
    return FailOpen(ZDF_E_ARGUMENT, "host: \"%.64s...\" is longer than a host name may be", host);
  }
  if (port == 0 || port > 65535) {
    zdf::handle::ThreadMessage().Set("port: %u is out of range 1 to 65535", port);
    return ZDF_E_ARGUMENT;
  }
  std::memcpy(settings.remote.host, host, std::strlen(host) + 1);
  settings.remote.port = static_cast<std::uint16_t>(port);
  const unsigned readMs = read_timeout_ms != 0 ? read_timeout_ms : unsigned{zdf::kDefaultRemoteTimeoutMs};
  const unsigned writeMs = write_timeout_ms != 0 ? write_timeout_ms : unsigned{zdf::kDefaultRemoteTimeoutMs};
  if (readMs > 0x7FFFFFFFu || writeMs > 0x7FFFFFFFu) {
    return FailOpen(ZDF_E_ARGUMENT, "%s: above 2147483647 ms",
                    readMs > 0x7FFFFFFFu ? "read_timeout_ms" : "write_timeout_ms");
  }
  settings.remote.readTimeout = static_cast<std::int32_t>(readMs);
  settings.remote.writeTimeout = static_cast<std::int32_t>(writeMs);
  char name[zdf::kTargetSize];
  std::snprintf(name, sizeof name, "%s:%u", host, port);
  return OpenWith(settings, name, out);
}

int zdf_open_ini(int port_number, zdf_printer** out) {
  if (!OutputGiven(out)) return ZDF_E_ARGUMENT;
  zdf::LinkSettings settings;
  if (port_number < 1 || port_number > 255 || !zdf::ReadLinkSettings(port_number, &settings)) {
    zdf::handle::ThreadMessage().Set("port_number: %d is out of range 1 to 255", port_number);
    return ZDF_E_ARGUMENT;
  }
  char name[16];
  std::snprintf(name, sizeof name, "COM%d", port_number);
  return OpenWith(settings, name, out);
}

void zdf_close(zdf_printer* printer) {
  if (printer == nullptr) return;
  printer->core.Disconnect();
  delete printer;
}

}  // extern "C"
