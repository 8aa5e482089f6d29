// The serial backend of the fuzz build: every port is the in-memory line of
// support/memory_line.h.  Reads never wait (an empty line is a time-out at
// once), so a fuzz input runs at the speed of the code under test.
#include "link/serial_os.h"
#include "support/memory_line.h"

namespace zdf {
namespace serial_os {
namespace {

// Any descriptor-like number above the standard streams will do.
constexpr PortHandle kMemoryPort = 3;
bool open = false;
SerialTimeouts timeouts{};

bool Held(PortHandle port) { return open && port == kMemoryPort; }

}  // namespace

PortHandle Open(int) {
  if (open) return kInvalidPort;
  open = true;
  return kMemoryPort;
}

bool Close(PortHandle port) {
  if (!Held(port)) return false;
  open = false;
  return true;
}

bool GetTimeouts(PortHandle port, SerialTimeouts* out) {
  if (!Held(port)) return false;
  *out = timeouts;
  return true;
}

bool SetTimeouts(PortHandle port, const SerialTimeouts& value) {
  if (!Held(port)) return false;
  timeouts = value;
  return true;
}

bool GetState(PortHandle port, DeviceControlBlock* out) {
  if (!Held(port)) return false;
  *out = DeviceControlBlock{};
  return true;
}

bool SetState(PortHandle port, const DeviceControlBlock&) { return Held(port); }

bool SetupQueues(PortHandle port, std::uint32_t, std::uint32_t) { return Held(port); }

bool Purge(PortHandle port, std::uint32_t purgeMask) {
  if (!Held(port)) return false;
  if ((purgeMask & purge::kRxClear) != 0) zdf_fuzz::Line().DropInput();
  return true;
}

bool Escape(PortHandle port, ModemLine) { return Held(port); }

bool ClearErrors(PortHandle port, std::uint32_t* errorMask) {
  if (!Held(port)) return false;
  *errorMask = 0;
  return true;
}

bool Flush(PortHandle port) { return Held(port); }

bool ReadOne(PortHandle port, std::uint8_t* byte, std::uint32_t* received) {
  if (!Held(port)) return false;
  *received = zdf_fuzz::Line().Read(byte) ? 1 : 0;
  return true;
}

bool Write(PortHandle port, const void* data, std::uint32_t count, std::uint32_t* written) {
  if (!Held(port)) return false;
  std::size_t went = 0;
  bool ok = zdf_fuzz::Line().Write(data, count, &went);
  *written = static_cast<std::uint32_t>(went);
  return ok;
}

std::uint32_t LastError() { return 5; }

void DebugOutput(const char*) {}

}  // namespace serial_os
}  // namespace zdf
