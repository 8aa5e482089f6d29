// The serial channel: opening a COM port in the printer's configuration,
// reading one byte, writing one block, and giving the port back with the
// settings it had.  Platform calls go through serial_os.
#include <cstdio>

#include "core/printer.h"
#include "link/serial_os.h"

namespace zdf {

int PrinterPort::OpenSerial(int portNumber) {
  portHandle = serial_os::Open(portNumber);
  if (portHandle == kInvalidPort) {
    RecordErrorf(0x20, "Error: OpenPort() failed\nTrying to open COM%d: ", portNumber);
    stateFlags &= ~STATE_OPEN;
    return 0;
  }
  ApplyCommSettings();
  stateFlags |= STATE_OPEN;
  return 1;
}

int PrinterPort::SaveCommSettings() {
  if (portHandle == kInvalidPort) {
    RecordError(0x10, "Error: Invalid port handle");
    return 0;
  }
  if (!serial_os::GetTimeouts(portHandle, &savedTimeouts)) {
    RecordError(0xFFFF, "Error: GetCommTimeouts() failed!");
    return 0;
  }
  if (!serial_os::GetState(portHandle, &savedConfig)) {
    RecordError(0xFFFF, "Error: GetCommState() failed!");
    return 0;
  }
  return 1;
}

int PrinterPort::ApplyCommSettings() {
  // Each step runs whatever the one before it returned: a port that refuses a
  // setting is still used as it is.
  SaveCommSettings();
  SetDefaults();
  commConfig.flags = (commConfig.flags & ~dcb::kReservedMask) | (savedConfig.flags & dcb::kReservedMask);
  commConfig.wReserved = savedConfig.wReserved;
  serial_os::SetTimeouts(portHandle, commTimeouts);
  serial_os::SetState(portHandle, commConfig);
  serial_os::SetupQueues(portHandle, 4096, 4096);
  serial_os::Purge(portHandle, purge::kAll);
  serial_os::Escape(portHandle, serial_os::ModemLine::kRaiseDtr);
  return 1;
}

int PrinterPort::RestoreCommSettings() {
  serial_os::Escape(portHandle, serial_os::ModemLine::kDropDtr);
  if (portHandle == kInvalidPort) {
    RecordError(0x10, "Error: Invalid port handle");
    return 0;
  }
  if (!serial_os::SetTimeouts(portHandle, savedTimeouts)) {
    RecordError(0xFFFF, "Error: SetCommTimeouts() failed!");
    return 0;
  }
  if (!serial_os::SetState(portHandle, savedConfig)) {
    RecordError(0xFFFF, "Error: SetCommState() failed!");
    return 0;
  }
  serial_os::Flush(portHandle);
  serial_os::Purge(portHandle, purge::kAll);
  return 1;
}

int PrinterPort::CloseSerial() {
  RestoreCommSettings();
  if (portHandle != kNullPort && portHandle != kInvalidPort) serial_os::Close(portHandle);
  portHandle = kNullPort;
  stateFlags &= ~STATE_OPEN;
  return 1;
}

int PrinterPort::ReadByteSerial(std::uint8_t* byte) {
  std::uint32_t ignoredMask = 0;
  serial_os::ClearErrors(portHandle, &ignoredMask);
  std::uint32_t received = 0;
  if (!serial_os::ReadOne(portHandle, byte, &received)) {
    RecordErrorf(0x40, "Error: ReadByte() . . .\nError number: (%ld).",
                 static_cast<long>(serial_os::LastError()));
    return 0;
  }
  if (received == 0) {
    RecordError(0x40, "Error: ReadByte() . . .\nPossible timeout.");
    return 0;
  }
  return 1;
}

int PrinterPort::WriteBlockSerial(const void* data, std::uint32_t count) {
  // Input nobody has read belongs to an earlier exchange: drop it, so that
  // what is read after this write is the answer to it.
  if (!serial_os::Purge(portHandle, purge::kRxClear)) return 0;
  std::uint32_t written = 0;
  if (serial_os::Write(portHandle, data, count, &written)) {
    if (written == count) return 1;
    // The write time-out ended the block early: the printer got a torn frame.
    RecordErrorf(0, "Probable Write Timeout: Total of %ld bytes sent", static_cast<long>(written));
    return 0;
  }
  std::uint32_t errorMask = 0;
  serial_os::ClearErrors(portHandle, &errorMask);
  if (errorMask != 0 && (stateFlags & STATE_TRACE) != 0) {
    RecordErrorf(0, "Write Error: <CE-%u>", static_cast<unsigned>(errorMask));
    serial_os::DebugOutput(lastError);
  }
  return 0;
}

int PrinterPort::ClearInBuff() { return serial_os::Purge(portHandle, purge::kRxClear) ? 1 : 0; }

int PrinterPort::ClearOutBuff() { return serial_os::Purge(portHandle, purge::kTxClear) ? 1 : 0; }

int PrinterPort::SetRTimeouts(std::uint32_t constantMs, std::uint32_t multiplierMs) {
  commTimeouts.ReadTotalTimeoutConstant = constantMs;
  commTimeouts.ReadTotalTimeoutMultiplier = multiplierMs;
  return serial_os::SetTimeouts(portHandle, commTimeouts) ? 1 : 0;
}

}  // namespace zdf
