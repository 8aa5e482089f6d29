// The remote TCP channel: the link to a serial-port server on the network,
// which passes the bytes on to the printer's line.  Platform calls go through
// socket_os.
//
// What the channel holds follows from socketHandle alone: kNoSocket means
// nothing (no socket, no use of the socket library); any other value means one
// use of the socket library and, unless it is kInvalidSocket, one socket.
// Releasing always returns socketHandle to kNoSocket, so that nothing is
// released twice and no stale handle can reach a socket that is not ours.
#include <cstring>

#include "core/printer.h"
#include "link/remote_settings.h"
#include "link/socket_os.h"
#include "link/wait_time.h"

namespace zdf {

namespace {

// What one drain step reads and throws away.
constexpr std::size_t kDrainChunk = 1600;
constexpr int kWriteAttempts = 2;

// A failed call reports a nonzero number, even where the platform gave none.
long FailureNumber() {
  long error = socket_os::LastError();
  return error != 0 ? error : -1;
}

}  // namespace

int PrinterPort::OpenRemote(const char* section) {
  // Left by a link whose open state was lost: give it back before taking more.
  if (socketHandle != socket_os::kNoSocket) CloseRemote();

  RemoteSettings settings;
  if (!ReadRemoteSettings(section, &settings)) return 0;
  remoteReadTimeout = settings.readTimeout;
  remoteWriteTimeout = settings.writeTimeout;

  if (!socket_os::Startup()) return 0;
  std::memset(&remoteAddress, 0, sizeof remoteAddress);
  remoteAddress.family = socket_os::kFamilyIpv4;
  remoteAddress.portNetworkOrder = socket_os::PortToNetwork(settings.port);
  if (!socket_os::Resolve(settings.host, &remoteAddress.addressNetworkOrder)) return ReleaseSocket(1);

  socketHandle = socket_os::Open();
  if (socketHandle == socket_os::kInvalidSocket) return ReleaseSocket(1);
  if (!socket_os::Connect(socketHandle, remoteAddress)) return ReleaseSocket(2);
  if (!socket_os::SetNonBlocking(socketHandle)) return ReleaseSocket(2);
  stateFlags |= STATE_OPEN;
  return 1;
}

int PrinterPort::ReleaseSocket(int level) {
  if (level >= 2) socket_os::Close(socketHandle);
  if (level >= 1) socket_os::Cleanup();
  socketHandle = socket_os::kNoSocket;
  stateFlags &= ~STATE_OPEN;
  return 0;
}

int PrinterPort::ReconnectSocket() {
  // Without a use of the socket library there is no connection to mend.
  if (socketHandle == socket_os::kNoSocket) return static_cast<int>(socket_os::NotASocket());
  socket_os::Close(socketHandle);
  socketHandle = socket_os::Open();
  if (socketHandle == socket_os::kInvalidSocket) return static_cast<int>(FailureNumber());
  if (!socket_os::Connect(socketHandle, remoteAddress)) return static_cast<int>(FailureNumber());
  if (!socket_os::SetNonBlocking(socketHandle)) return static_cast<int>(FailureNumber());
  return 0;
}

int PrinterPort::CloseRemote() {
  if (socketHandle != socket_os::kNoSocket) ReleaseSocket(2);
  stateFlags &= ~STATE_OPEN;
  return 1;
}

int PrinterPort::ReadByteRemote(std::uint8_t* byte) {
  socket_os::ClearLastError();
  int ready = socket_os::WaitReadable(socketHandle, SplitTimeout(remoteReadTimeout));
  long error;
  if (ready < 0) {
    error = socket_os::LastError();
  } else if (ready == 0) {
    RecordError(0x40, "Error: ReadByte() . . .\nPossible timeout.");
    return 0;
  } else {
    socket_os::ClearLastError();
    long received = socket_os::Receive(socketHandle, byte, 1);
    if (received == 1) return 1;
    // A server that closed the connection leaves the number cleared above.
    error = received == 0 ? 0 : socket_os::LastError();
  }
  RecordErrorf(0x40, "Error: ReadByte() . . .\nError number: (%ld).", error);
  return 0;
}

int PrinterPort::WriteBlockRemote(const void* data, std::uint32_t count) {
  // Whatever the server sent that nobody read belongs to an earlier exchange:
  // throw it away, so that what is read after this write answers it.
  char scratch[kDrainChunk];
  for (;;) {
    socket_os::ClearLastError();
    long received = socket_os::Receive(socketHandle, scratch, sizeof scratch);
    if (received > 0) continue;
    if (received < 0) {
      long error = socket_os::LastError();
      if (error == socket_os::WouldBlock()) break;
      RecordErrorf(0, "%d: WSAGetLastError recv", static_cast<int>(error));
      return 0;
    }
    // The server closed the connection: take a new one to the same address.
    int error = ReconnectSocket();
    if (error != 0) {
      RecordErrorf(0, "%d: WSAGetLastError", error);
      return 0;
    }
    break;
  }

  const char* bytes = static_cast<const char*>(data);
  std::uint32_t total = 0;
  for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
    socket_os::ClearLastError();
    int ready = socket_os::WaitWritable(socketHandle, SplitTimeout(remoteWriteTimeout));
    if (ready < 0) {
      RecordErrorf(0, "%d: WSAGetLastError select", static_cast<int>(socket_os::LastError()));
      return 0;
    }
    // A server that takes nothing within the time-out gets no second chance.
    if (ready == 0) break;
    socket_os::ClearLastError();
    long sent = socket_os::Send(socketHandle, bytes + total, count - total);
    if (sent < 0) {
      int error = ReconnectSocket();
      if (error != 0) {
        RecordErrorf(0, "%d: WSAGetLastError", error);
        return 0;
      }
      socket_os::ClearLastError();
      sent = socket_os::Send(socketHandle, bytes + total, count - total);
    }
    if (sent > 0) total += static_cast<std::uint32_t>(sent);
    if (total >= count) return 1;
  }
  RecordErrorf(0, "Probable Write Timeout: Total of %ld bytes sent", static_cast<long>(total));
  return 0;
}

}  // namespace zdf
