// The link's four entry points.  They decide, here and nowhere else, whether
// the serial channel or the remote TCP channel does the work.
#include <cstdio>

#include "core/printer.h"
#include "link/config.h"

namespace zdf {

int PrinterPort::OpenPort(int portNumber) {
  if (portNumber < 1 || portNumber > 255) return 0;
  // A link left open would otherwise leak its handle and hold the port, so
  // that a second DfConnect could never succeed.
  if ((stateFlags & STATE_OPEN) != 0) ClosePort();

  char section[8];
  std::snprintf(section, sizeof section, "COM%d", portNumber);
  if (config::ReadInt(section, "Remote", 0) != 0) {
    isRemote = 1;
    return OpenRemote(section);
  }
  isRemote = 0;
  return OpenSerial(portNumber);
}

int PrinterPort::ClosePort() { return isRemote != 0 ? CloseRemote() : CloseSerial(); }

int PrinterPort::ReadByte(std::uint8_t* byte) {
  return isRemote != 0 ? ReadByteRemote(byte) : ReadByteSerial(byte);
}

int PrinterPort::WriteBlock(const void* data, std::uint32_t count) {
  return isRemote != 0 ? WriteBlockRemote(data, count) : WriteBlockSerial(data, count);
}

}  // namespace zdf
