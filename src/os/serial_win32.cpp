// The serial port on Windows, through the Win32 communications API.  The
// channel's records have the layout of DCB and COMMTIMEOUTS and pass through;
// the system keeps each port's time-outs and line itself, so this backend
// keeps nothing at all.
#include <windows.h>

#include <cstring>

#include "os/serial_os.h"

namespace zdf {
namespace serial_os {
namespace {

static_assert(sizeof(DCB) == sizeof(DeviceControlBlock), "layout of DCB");
static_assert(sizeof(COMMTIMEOUTS) == sizeof(SerialTimeouts), "layout of COMMTIMEOUTS");

bool Usable(const Port& port) { return port.handle != kNullPort && port.handle != kInvalidPort; }

HANDLE H(const Port& port) { return reinterpret_cast<HANDLE>(port.handle); }

OsError Check(BOOL ok) { return ok ? kNoError : os::SystemError(static_cast<long>(GetLastError())); }

OsError PutTimeouts(const Port& port, const COMMTIMEOUTS& t) {
  COMMTIMEOUTS copy = t;
  return Check(SetCommTimeouts(H(port), &copy));
}

}  // namespace

OsError Open(const char* device, Port* port) {
  *port = Port{};
  HANDLE h = CreateFileA(device, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    port->handle = kInvalidPort;
    return os::SystemError(static_cast<long>(GetLastError()));
  }
  port->handle = reinterpret_cast<PortHandle>(h);
  return kNoError;
}

OsError Close(const Port& port) {
  if (!Usable(port)) return os::SystemError(ERROR_INVALID_HANDLE);
  return Check(CloseHandle(H(port)));
}

OsError GetTimeouts(const Port& port, SerialTimeouts* out) {
  if (!Usable(port)) return os::SystemError(ERROR_INVALID_HANDLE);
  COMMTIMEOUTS t;
  if (!GetCommTimeouts(H(port), &t)) return os::SystemError(static_cast<long>(GetLastError()));
  std::memcpy(out, &t, sizeof t);
  return kNoError;
}

OsError SetTimeouts(Port& port, const SerialTimeouts& timeouts) {
  if (!Usable(port)) return os::SystemError(ERROR_INVALID_HANDLE);
  COMMTIMEOUTS t;
  std::memcpy(&t, &timeouts, sizeof t);
  // With no total read time-out the system waits for the first byte without
  // limit; for the library's own reads that is an immediate time-out instead,
  // as on every other system.
  if (t.ReadTotalTimeoutConstant == 0 && t.ReadTotalTimeoutMultiplier == 0) t.ReadIntervalTimeout = MAXDWORD;
  return PutTimeouts(port, t);
}

OsError RestoreTimeouts(Port& port, const SerialTimeouts& timeouts) {
  if (!Usable(port)) return os::SystemError(ERROR_INVALID_HANDLE);
  COMMTIMEOUTS t;
  std::memcpy(&t, &timeouts, sizeof t);
  return PutTimeouts(port, t);
}

OsError GetState(const Port& port, DeviceControlBlock* out, LineSnapshot* snapshot) {
  if (!Usable(port)) return os::SystemError(ERROR_INVALID_HANDLE);
  DCB d;
  std::memset(&d, 0, sizeof d);
  d.DCBlength = sizeof d;
  if (!GetCommState(H(port), &d)) return os::SystemError(static_cast<long>(GetLastError()));
  std::memcpy(out, &d, sizeof d);
  // The DCB is the whole of the line here: nothing more to keep.
  snapshot->taken = true;
  return kNoError;
}

OsError SetState(const Port& port, const DeviceControlBlock& config) {
  if (!Usable(port)) return os::SystemError(ERROR_INVALID_HANDLE);
  DCB d;
  std::memcpy(&d, &config, sizeof d);
  return Check(SetCommState(H(port), &d));
}

OsError RestoreState(const Port& port, const DeviceControlBlock& config, const LineSnapshot&) {
  return SetState(port, config);
}

OsError SetupQueues(const Port& port, std::uint32_t inputBytes, std::uint32_t outputBytes) {
  if (!Usable(port)) return os::SystemError(ERROR_INVALID_HANDLE);
  return Check(SetupComm(H(port), inputBytes, outputBytes));
}

OsError Purge(const Port& port, std::uint32_t purgeMask) {
  if (!Usable(port)) return os::SystemError(ERROR_INVALID_HANDLE);
  return Check(PurgeComm(H(port), purgeMask));
}

OsError Escape(const Port& port, ModemLine function) {
  if (!Usable(port)) return os::SystemError(ERROR_INVALID_HANDLE);
  return Check(EscapeCommFunction(H(port), function == ModemLine::kRaiseDtr ? SETDTR : CLRDTR));
}

OsError ClearErrors(const Port& port, std::uint32_t* errorMask) {
  if (!Usable(port)) return os::SystemError(ERROR_INVALID_HANDLE);
  DWORD errors = 0;
  if (!ClearCommError(H(port), &errors, nullptr)) return os::SystemError(static_cast<long>(GetLastError()));
  *errorMask = errors;
  return kNoError;
}

OsError Flush(const Port& port) {
  if (!Usable(port)) return os::SystemError(ERROR_INVALID_HANDLE);
  return Check(FlushFileBuffers(H(port)));
}

// What ReadSome reads once its wait is set.
OsError ReadHeld(const Port& port, std::uint8_t* buffer, std::uint32_t max, std::uint32_t* received);

OsError ReadSome(const Port& port, std::uint8_t* buffer, std::uint32_t max, std::uint32_t waitMs,
                 std::uint32_t* received) {
  if (!Usable(port)) return os::SystemError(ERROR_INVALID_HANDLE);
  // A wait shorter than the port's own time-outs (the end of a call's
  // deadline) is set on the port for this one read only.
  COMMTIMEOUTS own;
  if (!GetCommTimeouts(H(port), &own)) return os::SystemError(static_cast<long>(GetLastError()));
  const std::uint64_t ownWait = static_cast<std::uint64_t>(own.ReadTotalTimeoutConstant) +
                                static_cast<std::uint64_t>(own.ReadTotalTimeoutMultiplier);
  const bool shorter = waitMs < ownWait;
  if (shorter) {
    COMMTIMEOUTS brief = own;
    brief.ReadTotalTimeoutConstant = waitMs;
    brief.ReadTotalTimeoutMultiplier = 0;
    // No total time-out would wait for ever: none at all returns at once.
    if (waitMs == 0) brief.ReadIntervalTimeout = MAXDWORD;
    if (!SetCommTimeouts(H(port), &brief)) return os::SystemError(static_cast<long>(GetLastError()));
  }
  OsError error = ReadHeld(port, buffer, max, received);
  if (shorter && !SetCommTimeouts(H(port), &own) && error == kNoError) {
    error = os::SystemError(static_cast<long>(GetLastError()));
  }
  return error;
}

OsError ReadHeld(const Port& port, std::uint8_t* buffer, std::uint32_t max, std::uint32_t* received) {
  // Only what the port already holds, so that the port's own time-outs mean
  // what they always meant: with nothing there, one byte and the time-outs
  // of one byte.
  DWORD errors = 0;
  COMSTAT status;
  DWORD count = 1;
  if (ClearCommError(H(port), &errors, &status) && status.cbInQue > 1) {
    count = status.cbInQue < max ? status.cbInQue : max;
  }
  DWORD got = 0;
  if (!ReadFile(H(port), buffer, count, &got, nullptr)) return os::SystemError(static_cast<long>(GetLastError()));
  *received = got;
  return kNoError;
}

OsError Write(const Port& port, const void* data, std::uint32_t count, std::uint32_t* written) {
  if (!Usable(port)) return os::SystemError(ERROR_INVALID_HANDLE);
  DWORD done = 0;
  if (!WriteFile(H(port), data, count, &done, nullptr)) return os::SystemError(static_cast<long>(GetLastError()));
  *written = done;
  return kNoError;
}

void DebugOutput(const char* text) { OutputDebugStringA(text); }

}  // namespace serial_os
}  // namespace zdf
