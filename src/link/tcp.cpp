// The remote TCP channel.  This build has no socket backend yet: a port
// configured as remote cannot be opened (silently, as every failed remote open
// is), and with nothing held there is nothing to read, write or release.
#include "core/printer.h"

namespace zdf {

namespace {
constexpr long kNotASocket = 10038;  // WSAENOTSOCK
}

int PrinterPort::OpenRemote(const char*) { return 0; }

int PrinterPort::CloseRemote() {
  stateFlags &= ~STATE_OPEN;
  return 1;
}

int PrinterPort::ReadByteRemote(std::uint8_t*) {
  RecordErrorf(0x40, "Error: ReadByte() . . .\nError number: (%ld).", kNotASocket);
  return 0;
}

int PrinterPort::WriteBlockRemote(const void*, std::uint32_t) { return 0; }

int PrinterPort::ReleaseSocket(int) {
  stateFlags &= ~STATE_OPEN;
  return 0;
}

int PrinterPort::ReconnectSocket() { return static_cast<int>(kNotASocket); }

}  // namespace zdf
