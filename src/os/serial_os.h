// The serial port as the platform offers it.  One backend file per system
// implements these calls (serial_posix.cpp, serial_win32.cpp); the channel
// logic in serial_channel.cpp speaks only this vocabulary.
//
// Contract common to every call: each returns kNoError or the failure,
// classified, with the platform's own error number beside it, and keeps nothing between calls but what the Port it is
// given holds.  A port whose handle names no port this backend opened
// (kNullPort, kInvalidPort, on POSIX a standard stream) makes the call fail
// and touch nothing.
#ifndef ZORBIKDF_OS_SERIAL_OS_H
#define ZORBIKDF_OS_SERIAL_OS_H

#include <cstddef>
#include <cstdint>

#include "os/comm_types.h"
#include "os/os_error.h"

namespace zdf {
namespace serial_os {

// One port as the backend keeps it.  A channel holds one and hands it to
// every call; it reads the handle and nothing else.
struct Port {
  PortHandle handle = kNullPort;
  // The time-outs in force.  Win32 keeps them in the port itself; POSIX has
  // no such place, so its backend keeps them here.
  SerialTimeouts timeouts{};
};

// The line's settings as the system records them, taken by GetState so that
// RestoreState can put back exactly that, including what a DeviceControlBlock
// cannot express.  Opaque to the channel; each backend checks that its record
// fits.
struct LineSnapshot {
  bool taken = false;
  alignas(8) unsigned char system[64] = {};
};

// Opens device for exclusive reading and writing.  On failure port->handle
// is kInvalidPort.
OsError Open(const char* device, Port* port);

// Releases the port.  The handle is unusable afterwards, whatever the result.
OsError Close(const Port& port);

OsError GetTimeouts(const Port& port, SerialTimeouts* out);
// Sets the time-outs the library reads and writes with.
OsError SetTimeouts(Port& port, const SerialTimeouts& timeouts);
// Puts back time-outs exactly as GetTimeouts gave them.
OsError RestoreTimeouts(Port& port, const SerialTimeouts& timeouts);

// The line as a DeviceControlBlock, and in *snapshot as the system has it.
OsError GetState(const Port& port, DeviceControlBlock* out, LineSnapshot* snapshot);
OsError SetState(const Port& port, const DeviceControlBlock& config);
// Puts back the line GetState described: the snapshot when one was taken,
// else what config says.
OsError RestoreState(const Port& port, const DeviceControlBlock& config, const LineSnapshot& snapshot);

OsError SetupQueues(const Port& port, std::uint32_t inputBytes, std::uint32_t outputBytes);
OsError Purge(const Port& port, std::uint32_t purgeMask);

enum class ModemLine { kRaiseDtr, kDropDtr };
OsError Escape(const Port& port, ModemLine function);

// Clears the port's error state; *errorMask receives the CE_ bits it held.
OsError ClearErrors(const Port& port, std::uint32_t* errorMask);

// Waits, bounded, until the output queue has been sent.
OsError Flush(const Port& port);

// Clears the port's line errors (legacy behaviour, kept), then reads what
// the port holds, at most max bytes: when it holds nothing, one byte within
// the read time-outs last set on the port, or within waitMs when that is
// shorter.  kNoError with *received 0 means the time-out ran out.
OsError ReadSome(const Port& port, std::uint8_t* buffer, std::uint32_t max, std::uint32_t waitMs,
                 std::uint32_t* received);

// Writes the block within the write time-outs last set on the port.
// *written receives the bytes that went out.
OsError Write(const Port& port, const void* data, std::uint32_t count, std::uint32_t* written);

// Hands a text to the debugger's output (silent unless someone listens).
void DebugOutput(const char* text);

}  // namespace serial_os
}  // namespace zdf

#endif
