// The one line configuration the printer uses, and the setters that guard it.
// Only SetDefaults calls the setters, so every open runs at 9600 8N1 with
// XON/XOFF honoured on output.
#include "core/printer.h"

namespace zdf {
namespace {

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

std::uint32_t CommPort::SetBaudRate(std::uint32_t rate) {
  if (InTable(kBaudRates, rate)) {
    commConfig.BaudRate = rate;
  } else {
    errorFlags |= 0x1;
  }
  return errorFlags;
}

std::uint32_t CommPort::SetParity(std::uint8_t code) {
  if (InTable(kParities, code)) {
    commConfig.Parity = code;
    if (code != 0) {
      commConfig.flags |= dcb::kParity;
    } else {
      commConfig.flags &= ~dcb::kParity;
    }
  } else {
    errorFlags |= 0x2;
  }
  return errorFlags;
}

std::uint32_t CommPort::SetStopBits(std::uint8_t code) {
  if (InTable(kStopBits, code)) {
    commConfig.StopBits = code;
  } else {
    errorFlags |= 0x4;
  }
  return errorFlags;
}

std::uint32_t CommPort::SetByteSize(std::uint8_t size) {
  if (size != 0) {
    commConfig.ByteSize = size;
  } else {
    errorFlags |= 0x8;
  }
  return errorFlags;
}

std::uint32_t CommPort::SetDefaults() {
  commConfig.DCBlength = sizeof(DeviceControlBlock);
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
  commConfig.flags = (commConfig.flags & ~kTableFlags) | dcb::kOutX;
  commConfig.XonLim = 0;
  commConfig.XoffLim = 0;
  commConfig.XonChar = 0x11;
  commConfig.XoffChar = 0x13;
  commConfig.ErrorChar = 0;
  commConfig.EofChar = 0;
  commConfig.EvtChar = 0;

  commTimeouts.ReadIntervalTimeout = 400;
  commTimeouts.ReadTotalTimeoutMultiplier = 4;
  commTimeouts.ReadTotalTimeoutConstant = 5000;
  commTimeouts.WriteTotalTimeoutMultiplier = 8;
  commTimeouts.WriteTotalTimeoutConstant = 38400u / commConfig.BaudRate;

  stateFlags |= STATE_CONFIGURED;
  return errorFlags;
}

}  // namespace zdf
