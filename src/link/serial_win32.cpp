// The serial port on Windows, through the Win32 communications API.  The
// channel's records have the layout of DCB and COMMTIMEOUTS and pass through.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "link/serial_os.h"

namespace zdf {
namespace serial_os {
namespace {

static_assert(sizeof(DCB) == sizeof(DeviceControlBlock), "layout of DCB");
static_assert(sizeof(COMMTIMEOUTS) == sizeof(SerialTimeouts), "layout of COMMTIMEOUTS");

DWORD lastError = 0;

// The time-outs the port had when they were last read, so that setting them
// back hands the system exactly what it gave.
bool haveSavedTimeouts = false;
COMMTIMEOUTS savedTimeouts;

bool Fail(DWORD error) {
  lastError = error;
  return false;
}

bool Usable(PortHandle port) { return port != kNullPort && port != kInvalidPort; }

HANDLE H(PortHandle port) { return reinterpret_cast<HANDLE>(port); }

bool Check(BOOL ok) { return ok ? true : Fail(GetLastError()); }

}  // namespace

PortHandle Open(int portNumber) {
  // Without the device prefix CreateFileA finds COM1 to COM9 only.
  char name[16];
  std::snprintf(name, sizeof name, "\\\\.\\COM%d", portNumber);
  HANDLE h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    Fail(GetLastError());
    return kInvalidPort;
  }
  return reinterpret_cast<PortHandle>(h);
}

bool Close(PortHandle port) {
  if (!Usable(port)) return Fail(ERROR_INVALID_HANDLE);
  return Check(CloseHandle(H(port)));
}

bool GetTimeouts(PortHandle port, SerialTimeouts* out) {
  if (!Usable(port)) return Fail(ERROR_INVALID_HANDLE);
  COMMTIMEOUTS t;
  if (!GetCommTimeouts(H(port), &t)) return Fail(GetLastError());
  std::memcpy(out, &t, sizeof t);
  savedTimeouts = t;
  haveSavedTimeouts = true;
  return true;
}

bool SetTimeouts(PortHandle port, const SerialTimeouts& timeouts) {
  if (!Usable(port)) return Fail(ERROR_INVALID_HANDLE);
  COMMTIMEOUTS t;
  std::memcpy(&t, &timeouts, sizeof t);
  const bool restoring = haveSavedTimeouts && std::memcmp(&t, &savedTimeouts, sizeof t) == 0;
  // With no total read time-out the system waits for the first byte without
  // limit; for the library's own reads that is an immediate time-out instead,
  // as on every other system.
  if (!restoring && t.ReadTotalTimeoutConstant == 0 && t.ReadTotalTimeoutMultiplier == 0) {
    t.ReadIntervalTimeout = MAXDWORD;
  }
  return Check(SetCommTimeouts(H(port), &t));
}

bool GetState(PortHandle port, DeviceControlBlock* out) {
  if (!Usable(port)) return Fail(ERROR_INVALID_HANDLE);
  DCB d;
  std::memset(&d, 0, sizeof d);
  d.DCBlength = sizeof d;
  if (!GetCommState(H(port), &d)) return Fail(GetLastError());
  std::memcpy(out, &d, sizeof d);
  return true;
}

bool SetState(PortHandle port, const DeviceControlBlock& config) {
  if (!Usable(port)) return Fail(ERROR_INVALID_HANDLE);
  DCB d;
  std::memcpy(&d, &config, sizeof d);
  return Check(SetCommState(H(port), &d));
}

bool SetupQueues(PortHandle port, std::uint32_t inputBytes, std::uint32_t outputBytes) {
  if (!Usable(port)) return Fail(ERROR_INVALID_HANDLE);
  return Check(SetupComm(H(port), inputBytes, outputBytes));
}

bool Purge(PortHandle port, std::uint32_t purgeMask) {
  if (!Usable(port)) return Fail(ERROR_INVALID_HANDLE);
  return Check(PurgeComm(H(port), purgeMask));
}

bool Escape(PortHandle port, ModemLine function) {
  if (!Usable(port)) return Fail(ERROR_INVALID_HANDLE);
  return Check(EscapeCommFunction(H(port), function == ModemLine::kRaiseDtr ? SETDTR : CLRDTR));
}

bool ClearErrors(PortHandle port, std::uint32_t* errorMask) {
  if (!Usable(port)) return Fail(ERROR_INVALID_HANDLE);
  DWORD errors = 0;
  if (!ClearCommError(H(port), &errors, nullptr)) return Fail(GetLastError());
  *errorMask = errors;
  return true;
}

bool Flush(PortHandle port) {
  if (!Usable(port)) return Fail(ERROR_INVALID_HANDLE);
  return Check(FlushFileBuffers(H(port)));
}

bool ReadOne(PortHandle port, std::uint8_t* byte, std::uint32_t* received) {
  if (!Usable(port)) return Fail(ERROR_INVALID_HANDLE);
  DWORD got = 0;
  if (!ReadFile(H(port), byte, 1, &got, nullptr)) return Fail(GetLastError());
  *received = got;
  return true;
}

bool Write(PortHandle port, const void* data, std::uint32_t count, std::uint32_t* written) {
  if (!Usable(port)) return Fail(ERROR_INVALID_HANDLE);
  DWORD done = 0;
  if (!WriteFile(H(port), data, count, &done, nullptr)) return Fail(GetLastError());
  *written = done;
  return true;
}

std::uint32_t LastError() { return lastError; }

void DebugOutput(const char* text) { OutputDebugStringA(text); }

}  // namespace serial_os
}  // namespace zdf
