// The serial channel: opening a COM port in the printer's configuration,
// reading one byte, writing one block, and giving the port back with the
// settings it had.  Platform calls go through serial_os.
#include "link/serial_channel.h"

namespace zdf {
namespace {
namespace ev = error_value;

// The one line the printer speaks: 9600 baud, 8 data bits, no parity, one
// stop bit, XON/XOFF honoured on output.  The platform's reserved bits are
// the port's own and go back as they were.
DeviceControlBlock PrinterLine(const DeviceControlBlock& port) {
  DeviceControlBlock line{};
  line.DCBlength = sizeof(DeviceControlBlock);
  line.BaudRate = 9600;
  line.flags = dcb::kOutX | (port.flags & dcb::kReservedMask);
  line.wReserved = port.wReserved;
  line.ByteSize = 8;
  line.XonChar = 0x11;
  line.XoffChar = 0x13;
  return line;
}

// A gap of this long between two bytes of a read ends it.
constexpr std::uint32_t kReadIntervalMs = 400;

SerialTimeouts LineTimeouts(const SerialSettings& settings) {
  SerialTimeouts timeouts{};
  timeouts.ReadIntervalTimeout = kReadIntervalMs;
  timeouts.ReadTotalTimeoutConstant = settings.readConstantMs;
  timeouts.ReadTotalTimeoutMultiplier = settings.readMultiplierMs;
  timeouts.WriteTotalTimeoutConstant = settings.writeConstantMs;
  timeouts.WriteTotalTimeoutMultiplier = settings.writeMultiplierMs;
  return timeouts;
}

// The port's queues, as the system is asked to size them.
constexpr std::uint32_t kQueueBytes = 4096;

}  // namespace

SerialChannel::SerialChannel(LinkState& state)
    : state_(state), config_(PrinterLine(DeviceControlBlock{})), timeouts_(LineTimeouts(SerialSettings{})) {}

int SerialChannel::Open(const SerialSettings& settings, int portNumber) {
  settings_ = settings;
  savedLine_ = serial_os::LineSnapshot{};
  received_.Clear();
  OsError error = serial_os::Open(settings.device, &port_);
  if (error != kNoError) {
    state_.Failf(LinkFaultKind::kOpen, error, ev::kOpenFailed, "Error: OpenPort() failed\nTrying to open COM%d: ",
                 portNumber);
    state_.flags &= ~STATE_OPEN;
    return 0;
  }
  ApplyCommSettings();
  state_.flags |= STATE_OPEN;
  return 1;
}

int SerialChannel::SaveCommSettings() {
  if (port_.handle == kInvalidPort) {
    state_.Fail(LinkFaultKind::kNotOpen, kNoError, ev::kInvalidHandle, "Error: Invalid port handle");
    return 0;
  }
  OsError error = serial_os::GetTimeouts(port_, &savedTimeouts_);
  if (error != kNoError) {
    state_.Fail(LinkFaultKind::kConfigure, error, ev::kPortCallFailed, "Error: GetCommTimeouts() failed!");
    return 0;
  }
  error = serial_os::GetState(port_, &saved_, &savedLine_);
  if (error != kNoError) {
    state_.Fail(LinkFaultKind::kConfigure, error, ev::kPortCallFailed, "Error: GetCommState() failed!");
    return 0;
  }
  return 1;
}

int SerialChannel::ApplyCommSettings() {
  // Each step runs whatever the one before it returned: a port that refuses a
  // setting is still used as it is.
  SaveCommSettings();
  config_ = PrinterLine(saved_);
  timeouts_ = LineTimeouts(settings_);
  serial_os::SetTimeouts(port_, timeouts_);
  serial_os::SetState(port_, config_);
  serial_os::SetupQueues(port_, kQueueBytes, kQueueBytes);
  serial_os::Purge(port_, purge::kAll);
  serial_os::Escape(port_, serial_os::ModemLine::kRaiseDtr);
  return 1;
}

int SerialChannel::RestoreCommSettings() {
  serial_os::Escape(port_, serial_os::ModemLine::kDropDtr);
  if (port_.handle == kInvalidPort) {
    state_.Fail(LinkFaultKind::kNotOpen, kNoError, ev::kInvalidHandle, "Error: Invalid port handle");
    return 0;
  }
  OsError error = serial_os::RestoreTimeouts(port_, savedTimeouts_);
  if (error != kNoError) {
    state_.Fail(LinkFaultKind::kConfigure, error, ev::kPortCallFailed, "Error: SetCommTimeouts() failed!");
    return 0;
  }
  error = serial_os::RestoreState(port_, saved_, savedLine_);
  if (error != kNoError) {
    state_.Fail(LinkFaultKind::kConfigure, error, ev::kPortCallFailed, "Error: SetCommState() failed!");
    return 0;
  }
  serial_os::Flush(port_);
  serial_os::Purge(port_, purge::kAll);
  return 1;
}

int SerialChannel::Close() {
  RestoreCommSettings();
  if (port_.handle != kNullPort && port_.handle != kInvalidPort) serial_os::Close(port_);
  port_ = serial_os::Port{};
  savedLine_ = serial_os::LineSnapshot{};
  received_.Clear();
  state_.flags &= ~STATE_OPEN;
  return 1;
}

int SerialChannel::ReadByte(std::uint8_t* byte, std::size_t upTo, std::uint32_t waitMs) {
  if (received_.Take(byte)) return 1;
  std::uint32_t received = 0;
  OsError error = serial_os::ReadSome(port_, received_.Space(), static_cast<std::uint32_t>(received_.Room(upTo)),
                                      waitMs, &received);
  if (error != kNoError) {
    state_.Failf(LinkFaultKind::kRead, error, ev::kReadFailed, "Error: ReadByte() . . .\nError number: (%ld).",
                 error.code);
    return 0;
  }
  if (received == 0) {
    state_.Fail(LinkFaultKind::kReadTimeout, kNoError, ev::kReadFailed, "Error: ReadByte() . . .\nPossible timeout.");
    return 0;
  }
  received_.Filled(received);
  received_.Take(byte);
  return 1;
}

int SerialChannel::WriteBlock(const void* data, std::uint32_t count, std::uint32_t* sent) {
  *sent = 0;
  // Input nobody has read belongs to an earlier exchange: drop it, so that
  // what is read after this write is the answer to it.
  received_.Clear();
  OsError error = serial_os::Purge(port_, purge::kRxClear);
  if (error != kNoError) {
    state_.fault.Note(LinkFaultKind::kWrite, error);
    return 0;
  }
  std::uint32_t written = 0;
  error = serial_os::Write(port_, data, count, &written);
  *sent = written;
  if (error == kNoError) {
    if (written == count) return 1;
    // The write time-out ended the block early: the printer got a torn frame.
    state_.Failf(LinkFaultKind::kWriteTimeout, kNoError, ev::kTextOnly,
                 "Probable Write Timeout: Total of %ld bytes sent", static_cast<long>(written));
    return 0;
  }
  state_.fault.Note(LinkFaultKind::kWrite, error);
  std::uint32_t errorMask = 0;
  serial_os::ClearErrors(port_, &errorMask);
  if (errorMask != 0) {
    state_.errors.RecordErrorf(ev::kTextOnly, "Write Error: <CE-%u>", static_cast<unsigned>(errorMask));
    serial_os::DebugOutput(state_.errors.Text());
  }
  return 0;
}

std::uint32_t SerialChannel::ReadTimeoutMs() const {
  // The two parts may add up past 32 bits: the wait is then the longest one.
  const std::uint64_t total = static_cast<std::uint64_t>(timeouts_.ReadTotalTimeoutConstant) +
                              static_cast<std::uint64_t>(timeouts_.ReadTotalTimeoutMultiplier);
  return total > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(total);
}

int SerialChannel::ClearInput() {
  received_.Clear();
  return serial_os::Purge(port_, purge::kRxClear) == kNoError ? 1 : 0;
}

int SerialChannel::ClearOutput() { return serial_os::Purge(port_, purge::kTxClear) == kNoError ? 1 : 0; }

int SerialChannel::SetReadTimeouts(std::uint32_t constantMs, std::uint32_t multiplierMs) {
  timeouts_.ReadTotalTimeoutConstant = constantMs;
  timeouts_.ReadTotalTimeoutMultiplier = multiplierMs;
  return serial_os::SetTimeouts(port_, timeouts_) == kNoError ? 1 : 0;
}

}  // namespace zdf
