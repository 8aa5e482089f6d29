// The remote TCP channel.
//
// What the channel holds follows from socket_ alone: kNoSocket means nothing
// (no socket, no use of the socket library); any other value means one use
// of the socket library and, unless it is kInvalidSocket, one socket.
// Releasing always returns socket_ to kNoSocket, so that nothing is released
// twice and no stale handle can reach a socket that is not ours.
#include "link/tcp_channel.h"

#include "link/wait_time.h"

namespace zdf {

namespace {

namespace ev = error_value;

// What one drain step reads and throws away.
constexpr std::size_t kDrainChunk = 1600;
constexpr int kWriteAttempts = 2;

// A failed call reports a nonzero number, even where the platform gave none.
OsError Nonzero(OsError error) { return error != kNoError ? error : -1; }

}  // namespace

int TcpChannel::Open(const RemoteSettings& settings) {
  // Left by a link whose open state was lost: give it back before taking more.
  if (socket_ != socket_os::kNoSocket) Close();
  if (settings.port == 0) {
    state_.fault.Note(LinkFaultKind::kBadSettings, kNoError);
    return 0;
  }
  readTimeout_ = settings.readTimeout;
  writeTimeout_ = settings.writeTimeout;

  OsError error = socket_os::Startup();
  if (error != kNoError) {
    state_.fault.Note(LinkFaultKind::kOpen, error);
    return 0;
  }
  address_ = Ipv4Address{};
  address_.family = socket_os::kFamilyIpv4;
  address_.portNetworkOrder = socket_os::PortToNetwork(settings.port);
  error = socket_os::Resolve(settings.host, &address_.addressNetworkOrder);
  if (error != kNoError) {
    state_.fault.Note(LinkFaultKind::kUnknownHost, error);
    return Release(1);
  }
  // Any value but kNoSocket stands for the use of the socket library begun.
  error = socket_os::Open(&socket_);
  if (error != kNoError) {
    state_.fault.Note(LinkFaultKind::kOpen, Nonzero(error));
    return Release(1);
  }
  error = socket_os::Connect(socket_, address_);
  if (error != kNoError) {
    NoteConnectFault(error);
    return Release(2);
  }
  error = socket_os::SetNonBlocking(socket_);
  if (error != kNoError) {
    state_.fault.Note(LinkFaultKind::kOpen, error);
    return Release(2);
  }
  state_.flags |= STATE_OPEN;
  return 1;
}

void TcpChannel::NoteConnectFault(OsError error) {
  state_.fault.Note(error == socket_os::ConnectionRefused() ? LinkFaultKind::kConnectRefused : LinkFaultKind::kConnect,
                    error);
}

int TcpChannel::Release(int level) {
  if (level >= 2) socket_os::Close(socket_);
  if (level >= 1) socket_os::Cleanup();
  socket_ = socket_os::kNoSocket;
  state_.flags &= ~STATE_OPEN;
  return 0;
}

OsError TcpChannel::Reconnect() {
  // Without a use of the socket library there is no connection to mend.
  if (socket_ == socket_os::kNoSocket) return socket_os::NotASocket();
  socket_os::Close(socket_);
  OsError error = socket_os::Open(&socket_);
  if (error != kNoError) {
    error = Nonzero(error);
    state_.fault.Note(LinkFaultKind::kOpen, error);
    return error;
  }
  error = socket_os::Connect(socket_, address_);
  if (error != kNoError) {
    NoteConnectFault(error);
    return error;
  }
  error = socket_os::SetNonBlocking(socket_);
  if (error != kNoError) state_.fault.Note(LinkFaultKind::kOpen, error);
  return error;
}

int TcpChannel::Close() {
  if (socket_ != socket_os::kNoSocket) Release(2);
  state_.flags &= ~STATE_OPEN;
  return 1;
}

int TcpChannel::ReadByte(std::uint8_t* byte) {
  bool ready = false;
  OsError error = socket_os::WaitReadable(socket_, SplitTimeout(readTimeout_), &ready);
  if (error == kNoError && !ready) {
    state_.errors.RecordError(ev::kReadFailed, "Error: ReadByte() . . .\nPossible timeout.");
    state_.fault.Note(LinkFaultKind::kReadTimeout, kNoError);
    return 0;
  }
  if (error == kNoError) {
    std::size_t received = 0;
    error = socket_os::Receive(socket_, byte, 1, &received);
    if (error == kNoError && received == 1) return 1;
  }
  // A server that closed the connection leaves the number 0.
  state_.fault.Note(error == kNoError ? LinkFaultKind::kConnectionClosed : LinkFaultKind::kRead, error);
  state_.errors.RecordErrorf(ev::kReadFailed, "Error: ReadByte() . . .\nError number: (%ld).",
                             static_cast<long>(error));
  return 0;
}

int TcpChannel::WriteBlock(const void* data, std::uint32_t count, std::uint32_t* sent) {
  *sent = 0;
  // Whatever the server sent that nobody read belongs to an earlier exchange:
  // throw it away, so that what is read after this write answers it.
  char scratch[kDrainChunk];
  for (;;) {
    std::size_t received = 0;
    OsError error = socket_os::Receive(socket_, scratch, sizeof scratch, &received);
    if (error == kNoError && received > 0) continue;
    if (error != kNoError) {
      if (error == socket_os::WouldBlock()) break;
      state_.fault.Note(LinkFaultKind::kWrite, error);
      state_.errors.RecordErrorf(ev::kTextOnly, "%d: WSAGetLastError recv", static_cast<int>(error));
      return 0;
    }
    // The server closed the connection: take a new one to the same address.
    error = Reconnect();
    if (error != kNoError) {
      state_.errors.RecordErrorf(ev::kTextOnly, "%d: WSAGetLastError", static_cast<int>(error));
      return 0;
    }
    break;
  }

  const char* bytes = static_cast<const char*>(data);
  std::uint32_t total = 0;
  for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
    bool ready = false;
    OsError error = socket_os::WaitWritable(socket_, SplitTimeout(writeTimeout_), &ready);
    if (error != kNoError) {
      state_.fault.Note(LinkFaultKind::kWrite, error);
      state_.errors.RecordErrorf(ev::kTextOnly, "%d: WSAGetLastError select", static_cast<int>(error));
      return 0;
    }
    // A server that takes nothing within the time-out gets no second chance.
    if (!ready) break;
    std::size_t taken = 0;
    error = socket_os::Send(socket_, bytes + total, count - total, &taken);
    if (error != kNoError) {
      error = Reconnect();
      if (error != kNoError) {
        state_.errors.RecordErrorf(ev::kTextOnly, "%d: WSAGetLastError", static_cast<int>(error));
        return 0;
      }
      socket_os::Send(socket_, bytes + total, count - total, &taken);
    }
    total += static_cast<std::uint32_t>(taken);
    *sent = total;
    if (total >= count) return 1;
  }
  state_.fault.Note(LinkFaultKind::kWriteTimeout, kNoError);
  state_.errors.RecordErrorf(ev::kTextOnly, "Probable Write Timeout: Total of %ld bytes sent",
                             static_cast<long>(total));
  return 0;
}

}  // namespace zdf
