// Opening a printer (a serial device, a TCP server, or a port as ZORBIKDF.INI
// configures it) with the legacy connection sequence, and closing it.  A
// failed open leaves nothing open and its message on the calling thread.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>

#include "handle/exchange.h"
#include "handle/fiscal_status.h"
#include "handle/printer_handle.h"
#include "os/config.h"
#include "link/link_settings.h"
#include "os/serial_device.h"

namespace zdf {
namespace handle {
namespace {

// How long the line must stay silent before the open's status query, and
// how much of what came before is taken at a time.
constexpr std::uint32_t kQuietMs = 50;
constexpr std::size_t kDropChunk = 256;

int FailOpen(int code, const char* format, const char* argument) {
  ThreadMessage().Set(format, argument);
  return code;
}

// A line can still carry the answer to an earlier process's last query (it
// died while the reply came, on a slow line): what arrives before the line
// falls quiet is that, and is dropped, for at most one call deadline.
void DropUntilQuiet(zdf_printer* printer) {
  using Clock = std::chrono::steady_clock;
  Link& link = printer->core.GetLink();
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(CallDeadline(printer));
  std::uint8_t byte = 0;
  while (link.ReadByteWithin(&byte, kDropChunk, kQuietMs) && Clock::now() < end) {
  }
  link.ClearFault();
}

// The legacy connection sequence (CAN, the cancel of a receipt left open,
// the fiscal status query) on the new handle's link, with the status read as
// every reply of the handle face is: strictly and within the call deadline.
// A line that answers with anything but a fiscal status (an echo of what it
// was sent, noise) has no printer on it.
int StartSession(zdf_printer* printer, const LinkSettings& settings) {
  static const char kWhat[] = "the fiscal status query \"0#s\"";
  if (settings.kind == LinkSettings::Kind::kTcp && settings.remote.port == 0) {
    // Only the configuration file can give a port out of range: it is named
    // as the file gives it.
    if (settings.remote.configuredPort[0] == '\0') {
      return Fail(printer, ZDF_E_OPEN, "%s: %s gives no RemComTCPPort (a TCP port from 1024 to 65535)", printer->name,
                  config::kFileName);
    }
    return Fail(printer, ZDF_E_OPEN, "%s: RemComTCPPort=%s in %s is no TCP port from 1024 to 65535", printer->name,
                Quoted(settings.remote.configuredPort).c_str(), config::kFileName);
  }
  if (!printer->core.GetLink().Open(settings)) return LinkFailure(printer, kWhat);
  if (!printer->core.CAN()) return LinkFailure(printer, "CAN");
  // The printer's verdict on the cancel does not matter, nor does a write
  // that failed: the status query meets the same link.
  printer->core.TrsExitCancel();
  DropUntilQuiet(printer);
  StatusReading reading;
  const int code = ReadFiscalStatus(printer, kWhat, &reading);
  if (code != ZDF_E_MALFORMED_REPLY) return code;
  Message read = printer->message;
  return Fail(printer, ZDF_E_NO_REPLY, "no printer answered at %s: %s", TargetName(printer), read.text);
}

// Runs the connection sequence on a new handle; *out receives it only when
// the printer answered.
int OpenWith(const LinkSettings& settings, const char* name, zdf_printer** out) {
  zdf_printer* printer = new (std::nothrow) zdf_printer;
  if (printer == nullptr) return FailOpen(ZDF_E_NO_MEMORY, "no memory for a printer handle for %s", name);
  std::snprintf(printer->name, sizeof printer->name, "%s", name);
  const int code = StartSession(printer, settings);
  if (code != ZDF_OK) {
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
    return FailOpen(ZDF_E_ARGUMENT, "device: \"%s\" is longer than a device path may be",
                    zdf::handle::Quoted(device).c_str());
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
    return FailOpen(ZDF_E_ARGUMENT, "host: \"%s\" is longer than a host name may be",
                    zdf::handle::Quoted(host).c_str());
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
