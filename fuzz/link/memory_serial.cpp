// The serial backend of the fuzz build: every device is the in-memory line of
// support/memory_line.h, whatever its name.  Reads never wait (an empty line
// is a time-out at once), so a fuzz input runs at the speed of the code under
// test.  One port at a time, as one line is all there is.
#include "os/serial_os.h"
#include "support/memory_line.h"

namespace zdf {
namespace serial_os {
namespace {

// Any descriptor-like number above the standard streams will do.
constexpr PortHandle kMemoryPort = 3;
constexpr OsError kNotOurs{OsErrorKind::kOther, 9};  // EBADF
constexpr OsError kTaken{OsErrorKind::kBusy, 16};     // EBUSY
constexpr OsError kLineFailed{OsErrorKind::kOther, 5};  // EIO
bool open = false;

OsError Held(const Port& port) { return open && port.handle == kMemoryPort ? kNoError : kNotOurs; }

}  // namespace

OsError Open(const char*, Port* port) {
  port->handle = kInvalidPort;
  if (open) return kTaken;
  open = true;
  port->handle = kMemoryPort;
  return kNoError;
}

OsError Close(const Port& port) {
  OsError error = Held(port);
  if (error == kNoError) open = false;
  return error;
}

OsError GetTimeouts(const Port& port, SerialTimeouts* out) {
  if (OsError error = Held(port)) return error;
  *out = port.timeouts;
  return kNoError;
}

OsError SetTimeouts(Port& port, const SerialTimeouts& timeouts) {
  if (OsError error = Held(port)) return error;
  port.timeouts = timeouts;
  return kNoError;
}

OsError RestoreTimeouts(Port& port, const SerialTimeouts& timeouts) { return SetTimeouts(port, timeouts); }

OsError GetState(const Port& port, DeviceControlBlock* out, LineSnapshot* snapshot) {
  if (OsError error = Held(port)) return error;
  *out = DeviceControlBlock{};
  snapshot->taken = true;
  return kNoError;
}

OsError SetState(const Port& port, const DeviceControlBlock&) { return Held(port); }

OsError RestoreState(const Port& port, const DeviceControlBlock&, const LineSnapshot&) { return Held(port); }

OsError SetupQueues(const Port& port, std::uint32_t, std::uint32_t) { return Held(port); }

OsError Purge(const Port& port, std::uint32_t purgeMask) {
  if (OsError error = Held(port)) return error;
  if ((purgeMask & purge::kRxClear) != 0) zdf_fuzz::Line().DropInput();
  return kNoError;
}

OsError Escape(const Port& port, ModemLine) { return Held(port); }

OsError ClearErrors(const Port& port, std::uint32_t* errorMask) {
  if (OsError error = Held(port)) return error;
  *errorMask = 0;
  return kNoError;
}

OsError Flush(const Port& port) { return Held(port); }

// The in-memory line never waits: what it holds is all there will be.
OsError ReadSome(const Port& port, std::uint8_t* buffer, std::uint32_t max, std::uint32_t /*waitMs*/,
                 std::uint32_t* received) {
  if (OsError error = Held(port)) return error;
  *received = 0;
  while (*received < max && zdf_fuzz::Line().Read(buffer + *received)) ++*received;
  return kNoError;
}

OsError Write(const Port& port, const void* data, std::uint32_t count, std::uint32_t* written) {
  if (OsError error = Held(port)) return error;
  std::size_t went = 0;
  bool ok = zdf_fuzz::Line().Write(data, count, &went);
  *written = static_cast<std::uint32_t>(went);
  return ok ? kNoError : kLineFailed;
}

void DebugOutput(const char*) {}

}  // namespace serial_os
}  // namespace zdf
