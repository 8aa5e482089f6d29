// The serial port as the platform offers it.  One backend file per system
// implements these calls (serial_posix.cpp, serial_win32.cpp); the channel
// logic in serial.cpp speaks only this vocabulary.
//
// Contract common to every call: a handle that is kNullPort, kInvalidPort or
// not the port this backend opened makes the call fail with an error code and
// touch nothing.  On failure, LastError() gives the platform's error code.
#ifndef ZORBIKDF_LINK_SERIAL_OS_H
#define ZORBIKDF_LINK_SERIAL_OS_H

#include <cstddef>
#include <cstdint>

#include "link/comm_types.h"

namespace zdf {
namespace serial_os {

// Opens the port with the given number for exclusive reading and writing.
// Returns the handle, or kInvalidPort when the port cannot be had.
PortHandle Open(int portNumber);

// Releases the port.  The handle is unusable afterwards, whatever the result.
bool Close(PortHandle port);

bool GetTimeouts(PortHandle port, SerialTimeouts* out);
bool SetTimeouts(PortHandle port, const SerialTimeouts& timeouts);
bool GetState(PortHandle port, DeviceControlBlock* out);
bool SetState(PortHandle port, const DeviceControlBlock& config);
bool SetupQueues(PortHandle port, std::uint32_t inputBytes, std::uint32_t outputBytes);
bool Purge(PortHandle port, std::uint32_t purgeMask);

enum class ModemLine { kRaiseDtr, kDropDtr };
bool Escape(PortHandle port, ModemLine function);

// Clears the port's error state; *errorMask receives the CE_ bits it held.
bool ClearErrors(PortHandle port, std::uint32_t* errorMask);

// Waits, bounded, until the output queue has been sent.
bool Flush(PortHandle port);

// Reads at most one byte within the read time-outs last set on the port.
// True with *received 0 means the time-out ran out.
bool ReadOne(PortHandle port, std::uint8_t* byte, std::uint32_t* received);

// Writes the block within the write time-outs last set on the port.
// *written receives the bytes that went out.
bool Write(PortHandle port, const void* data, std::uint32_t count, std::uint32_t* written);

// The platform's code for the last failed call of this interface.
std::uint32_t LastError();

// Hands a text to the debugger's output (silent unless someone listens).
void DebugOutput(const char* text);

}  // namespace serial_os
}  // namespace zdf

#endif
