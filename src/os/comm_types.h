// Records that the serial channel keeps in the printer object.  They have the
// exact layout of the Win32 DCB and COMMTIMEOUTS records, so the Windows
// backend hands them to the system as they are, while the rest of the library
// never includes a platform header.
#ifndef ZORBIKDF_OS_COMM_TYPES_H
#define ZORBIKDF_OS_COMM_TYPES_H

#include <cstdint>

namespace zdf {

// Bits of DeviceControlBlock::flags, in the Win32 DCB bit-field order.
namespace dcb {
constexpr std::uint32_t kBinary = 1u << 0;
constexpr std::uint32_t kParity = 1u << 1;
constexpr std::uint32_t kOutxCtsFlow = 1u << 2;
constexpr std::uint32_t kOutxDsrFlow = 1u << 3;
constexpr std::uint32_t kDtrControlMask = 3u << 4;
constexpr std::uint32_t kDsrSensitivity = 1u << 6;
constexpr std::uint32_t kTxContinueOnXoff = 1u << 7;
constexpr std::uint32_t kOutX = 1u << 8;
constexpr std::uint32_t kInX = 1u << 9;
constexpr std::uint32_t kErrorChar = 1u << 10;
constexpr std::uint32_t kNull = 1u << 11;
constexpr std::uint32_t kRtsControlMask = 3u << 12;
constexpr std::uint32_t kAbortOnError = 1u << 14;
// Everything above fAbortOnError belongs to the platform.
constexpr std::uint32_t kReservedMask = ~((1u << 15) - 1u);
}  // namespace dcb

struct DeviceControlBlock {
  std::uint32_t DCBlength;
  std::uint32_t BaudRate;
  std::uint32_t flags;
  std::uint16_t wReserved;
  std::uint16_t XonLim;
  std::uint16_t XoffLim;
  std::uint8_t ByteSize;
  std::uint8_t Parity;
  std::uint8_t StopBits;
  char XonChar;
  char XoffChar;
  char ErrorChar;
  char EofChar;
  char EvtChar;
  std::uint16_t wReserved1;
};
static_assert(sizeof(DeviceControlBlock) == 28, "must match the Win32 DCB");

struct SerialTimeouts {
  std::uint32_t ReadIntervalTimeout;
  std::uint32_t ReadTotalTimeoutMultiplier;
  std::uint32_t ReadTotalTimeoutConstant;
  std::uint32_t WriteTotalTimeoutMultiplier;
  std::uint32_t WriteTotalTimeoutConstant;
};
static_assert(sizeof(SerialTimeouts) == 20, "must match the Win32 COMMTIMEOUTS");

// A port handle as the Win32 HANDLE carries it: 0 is "no port yet" and -1 is
// the invalid-handle value left by a failed open.  The two are distinct states.
using PortHandle = std::intptr_t;
constexpr PortHandle kNullPort = 0;
constexpr PortHandle kInvalidPort = -1;

// A socket as Winsock's SOCKET carries it; 0 until a remote link was opened.
using SocketHandle = std::intptr_t;

// IPv4 socket address with the layout of sockaddr_in (16 bytes).
struct Ipv4Address {
  std::uint16_t family;
  std::uint16_t portNetworkOrder;
  std::uint32_t addressNetworkOrder;
  std::uint8_t zero[8];
};
static_assert(sizeof(Ipv4Address) == 16, "must match sockaddr_in");

// Purge masks, with the Win32 values.
namespace purge {
constexpr std::uint32_t kTxAbort = 0x1;
constexpr std::uint32_t kRxAbort = 0x2;
constexpr std::uint32_t kTxClear = 0x4;
constexpr std::uint32_t kRxClear = 0x8;
constexpr std::uint32_t kAll = kTxAbort | kRxAbort | kTxClear | kRxClear;
}  // namespace purge

}  // namespace zdf

#endif
