// Every call's ending: the message it leaves, and the link's failures turned
// into a code and a message that names the device or host and the reason.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "handle/printer_handle.h"
#include "os/serial_device.h"
#include "os/system_error.h"
#include "handle/text.h"

namespace zdf {
namespace handle {
namespace {

// Why a serial device could not be opened, as the handle face tells it.
int SerialOpenCode(OsErrorKind cause) {
  switch (cause) {
    case OsErrorKind::kNotFound:
      return ZDF_E_NO_DEVICE;
    case OsErrorKind::kBusy:
      return ZDF_E_BUSY;
    case OsErrorKind::kNotTerminal:
      return ZDF_E_NOT_TERMINAL;
    default:
      return ZDF_E_OPEN;
  }
}

}  // namespace

// Runs before any argument check, since a later Fail writes into the same message that is cleared
// here.
bool StartCall(zdf_printer* printer) {
  if (printer == nullptr) {
    ThreadMessage().Set("the printer handle is NULL");
    return false;
  }
  printer->message.Clear();
  printer->printerError = 0;
  // LinkFailure takes a link without a fault to mean that a command refused its arguments. A fault
  // left from the call before would be reported in place of that refusal.
  printer->core.GetLink().ClearFault();
  return true;
}

const char* TargetName(const zdf_printer* printer) {
  const char* target = printer->core.GetLink().Target();
  // A link with no target yet has nothing to show, so messages fall back to the name kept in the
  // handle.
  if (target[0] == '\0') return printer->name;
  return os::SerialDeviceName(target);
}

// Hands code back unchanged, so a caller can record the message and leave in one return statement.
int Fail(zdf_printer* printer, int code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  printer->message.SetList(format, args);
  va_end(args);
  return code;
}

int LinkFailure(zdf_printer* printer, const char* what) {
  const Link& link = printer->core.GetLink();
  const LinkFault& fault = link.Fault();
  const char* target = TargetName(printer);
  char reason[160];
  // Described once, ahead of the switch, though only some cases print it; an unknown host or a
  // time-out is told without a system reason.
  os::DescribeSystemError(fault.systemError, reason, sizeof reason);
  switch (fault.kind) {
    case LinkFaultKind::kOpen:
      // The finer codes for a missing, busy or non-terminal device apply to serial links only. A
      // socket that cannot be opened is always ZDF_E_OPEN.
      if (link.Kind() == ChannelKind::kTcp) {
        return Fail(printer, ZDF_E_OPEN, "cannot open a socket for %s: %s", target, reason);
      }
      return Fail(printer, SerialOpenCode(fault.cause), "cannot open %s: %s", target, reason);
    case LinkFaultKind::kConfigure:
      return Fail(printer, ZDF_E_OPEN, "cannot set up the line of %s: %s", target, reason);
    case LinkFaultKind::kBadSettings:
      return Fail(printer, ZDF_E_OPEN, "%s: the configuration gives no TCP port from 1024 to 65535", target);
    case LinkFaultKind::kUnknownHost:
      return Fail(printer, ZDF_E_UNKNOWN_HOST, "connection to %s: unknown host", target);
    case LinkFaultKind::kConnectRefused:
      return Fail(printer, ZDF_E_CONNECTION_REFUSED, "connection to %s refused", target);
    // The limit named here is the link's write time-out; the message gives no separate limit for
    // connecting.
    case LinkFaultKind::kConnectTimeout:
      return Fail(printer, ZDF_E_CONNECT_TIMEOUT, "connection to %s not made within %u ms", target,
                  static_cast<unsigned>(link.WriteTimeoutMs()));
    case LinkFaultKind::kConnect:
      return Fail(printer, ZDF_E_OPEN, "connection to %s failed: %s", target, reason);
    case LinkFaultKind::kNotOpen:
      return Fail(printer, ZDF_E_NOT_CONNECTED, "%s is not open", target);
    case LinkFaultKind::kWrite:
      return Fail(printer, ZDF_E_WRITE, "%s: writing %s failed: %s", target, what, reason);
    case LinkFaultKind::kWriteTimeout:
      return Fail(printer, ZDF_E_WRITE_TIMEOUT, "%s did not take all of %s within the write time-out", target, what);
    // A failed read, a read time-out and a closed connection all return ZDF_E_NO_REPLY, so only
    // the message tells them apart.
    case LinkFaultKind::kRead:
      return Fail(printer, ZDF_E_NO_REPLY, "%s: reading the answer to %s failed: %s", target, what, reason);
    case LinkFaultKind::kReadTimeout:
      return Fail(printer, ZDF_E_NO_REPLY, "%s: no answer to %s within %u ms", target, what,
                  static_cast<unsigned>(link.ReadTimeoutMs()));
    case LinkFaultKind::kConnectionClosed:
      return Fail(printer, ZDF_E_NO_REPLY, "%s closed the connection before answering %s", target, what);
    // The switch has no default: a fault kind without a case of its own would also leave it here
    // and be worded as a refusal of the arguments.
    case LinkFaultKind::kNone:
      break;
  }
  // No link failure: the legacy command refused its arguments before sending.
  char legacy[kLastErrorSize * 3];
  const char* text = link.Errors().Text();
  // The refusal is converted from Windows-1250 whatever code page the handle has set. One such
  // byte can need three in UTF-8, as the euro sign does (0x80 becomes E2 82 AC), hence a buffer of
  // three times the size.
  FromPrinterText(text, std::strlen(text), CodePage::kWindows1250, legacy, sizeof legacy);
  return Fail(printer, ZDF_E_ARGUMENT, "%s was not sent: %s", what, legacy[0] != '\0' ? legacy : "refused");
}

}  // namespace handle
}  // namespace zdf
