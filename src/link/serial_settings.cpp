// The one line configuration the printer uses, and the setters that guard it.
// Only SetDefaults calls the setters, so every open runs at 9600 8N1 with
// XON/XOFF honoured on output.
#include "link/serial_channel.h"

namespace zdf {
namespace {

// The tables hold 64-bit values so that this marker can't equal a 32-bit input: 0xFFFFFFFF widens
// to 4294967295, not -1.
constexpr std::int64_t kEnd = -1;
constexpr std::int64_t kBaudRates[] = {110,   300,   600,   1200,  2400,   4800,   9600,
                                       14400, 19200, 38400, 56000, 128000, 256000, kEnd};
constexpr std::int64_t kParities[] = {0, 2, 1, 3, 4, kEnd};
constexpr std::int64_t kStopBits[] = {0, 1, 2, kEnd};

bool InTable(const std::int64_t* table, std::uint32_t value) {
  for (; *table != kEnd; ++table) {
    if (*table == static_cast<std::int64_t>(value)) return true;
  }
  return false;
}

}  // namespace

// A rate outside the table leaves config_.BaudRate as it was and only adds an error flag. The
// table holds no 0, which the division in SetDefaults relies on.
std::uint32_t SerialChannel::SetBaudRate(std::uint32_t rate) {
  if (InTable(kBaudRates, rate)) {
    config_.BaudRate = rate;
  } else {
    state_.errors.AddFlags(error_value::kBadBaudRate);
  }
  return state_.errors.Flags();
}

std::uint32_t SerialChannel::SetParity(std::uint8_t code) {
  if (InTable(kParities, code)) {
    config_.Parity = code;
    // The enable bit follows the code, so the two can't disagree: 0 is no parity and clears it, 1
    // to 4 set it.
    if (code != 0) {
      config_.flags |= dcb::kParity;
    } else {
      config_.flags &= ~dcb::kParity;
    }
  } else {
    state_.errors.AddFlags(error_value::kBadParity);
  }
  return state_.errors.Flags();
}

std::uint32_t SerialChannel::SetStopBits(std::uint8_t code) {
  // These are DCB codes, not counts: 0 is one stop bit, 1 is one and a half, 2 is two.
  if (InTable(kStopBits, code)) {
    config_.StopBits = code;
  } else {
    state_.errors.AddFlags(error_value::kBadStopBits);
  }
  return state_.errors.Flags();
}

std::uint32_t SerialChannel::SetByteSize(std::uint8_t size) {
  // Only 0 is refused here; any other size is stored unchecked.
  if (size != 0) {
    config_.ByteSize = size;
  } else {
    state_.errors.AddFlags(error_value::kBadByteSize);
  }
  return state_.errors.Flags();
}

std::uint32_t SerialChannel::SetDefaults() {
  config_.DCBlength = sizeof(DeviceControlBlock);
  SetBaudRate(9600);
  SetParity(0);
  SetStopBits(0);
  SetByteSize(8);

  // Every flag of the table is cleared but fOutX; fBinary and the platform's
  // reserved bits are left as they are.
  constexpr std::uint32_t kTableFlags = dcb::kParity | dcb::kOutxCtsFlow | dcb::kOutxDsrFlow |
                                        dcb::kDtrControlMask | dcb::kDsrSensitivity |
                                        dcb::kTxContinueOnXoff | dcb::kOutX | dcb::kInX |
                                        dcb::kErrorChar | dcb::kNull | dcb::kRtsControlMask |
                                        dcb::kAbortOnError;
  // Clearing the two control masks also selects the "disable" setting for DTR and RTS.
  config_.flags = (config_.flags & ~kTableFlags) | dcb::kOutX;
  config_.XonLim = 0;
  config_.XoffLim = 0;
  config_.XonChar = 0x11;
  config_.XoffChar = 0x13;
  config_.ErrorChar = 0;
  config_.EofChar = 0;
  config_.EvtChar = 0;

  // Milliseconds: a read of n bytes may take 4 * n + 5000 in total, so 5004 for one byte, with at
  // most 400 between bytes.
  timeouts_.ReadIntervalTimeout = 400;
  timeouts_.ReadTotalTimeoutMultiplier = 4;
  timeouts_.ReadTotalTimeoutConstant = 5000;
  timeouts_.WriteTotalTimeoutMultiplier = 8;
  // Needs the baud rate set above. At 9600 this gives 4, so writing 100 bytes may take 8 * 100 + 4
  // = 804 ms.
  timeouts_.WriteTotalTimeoutConstant = 38400u / config_.BaudRate;

  state_.flags |= STATE_CONFIGURED;
  return state_.errors.Flags();
}

}  // namespace zdf
