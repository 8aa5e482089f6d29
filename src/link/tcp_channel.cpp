// The remote TCP channel.
//
// What the channel holds follows from socket_ alone: kNoSocket means nothing
// (no socket, no use of the socket library); any other value means one use
// of the socket library and, unless it is kInvalidSocket, one socket.
// Releasing always returns socket_ to kNoSocket, so that nothing is released
// twice and no stale handle can reach a socket that is not ours.
#include "link/tcp_channel.h"

namespace zdf {

namespace {

namespace ev = error_value;

// What one drain step reads and throws away.
constexpr std::size_t kDrainChunk = 1600;
constexpr int kWriteAttempts = 2;

// A failed call reports a nonzero number, even where the platform gave none.
OsError Nonzero(OsError error) { return error ? error : OsError{OsErrorKind::kOther, -1}; }

}  // namespace

int TcpChannel::Open(const RemoteSettings& settings) {
  // Left by a link whose open state was lost: give it back before taking more.
  if (socket_ != socket_os::kNoSocket) Close();
  received_.Clear();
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
    return ReleaseLibrary();
  }
  // From here socket_ is never kNoSocket: the use of the socket library is
  // held, with or without a socket.
  if (Connect() != kNoError) return ReleaseSocketAndLibrary();
  state_.flags |= STATE_OPEN;
  return 1;
}

OsError TcpChannel::Connect() {
  OsError error = socket_os::Open(&socket_);
  if (error != kNoError) {
    error = Nonzero(error);
    state_.fault.Note(LinkFaultKind::kOpen, error);
    return error;
  }
  error = socket_os::SetNonBlocking(socket_);
  if (error != kNoError) {
    state_.fault.Note(LinkFaultKind::kOpen, error);
    return error;
  }
  // Bounded: a server whose accept queue is full would otherwise hold the
  // caller for the system's own connect time-out, minutes long.
  error = socket_os::Connect(socket_, address_, WriteTimeoutMs());
  if (error != kNoError) {
    NoteConnectFault(error);
    return error;
  }
  // Without Nagle's delay a small block (the ENQ after a command that got no
  // reply) goes at once instead of waiting for the last one's acknowledgement.
  // A socket that refuses it still carries every byte.
  socket_os::SetNoDelay(socket_);
  ++state_.connections;
  return kNoError;
}

void TcpChannel::NoteConnectFault(OsError error) {
  LinkFaultKind kind = LinkFaultKind::kConnect;
  if (error.kind == OsErrorKind::kRefused) kind = LinkFaultKind::kConnectRefused;
  if (error.kind == OsErrorKind::kTimedOut) kind = LinkFaultKind::kConnectTimeout;
  state_.fault.Note(kind, error);
}

int TcpChannel::ReleaseSocketAndLibrary() {
  socket_os::Close(socket_);
  return ReleaseLibrary();
}

int TcpChannel::ReleaseLibrary() {
  socket_os::Cleanup();
  socket_ = socket_os::kNoSocket;
  state_.flags &= ~STATE_OPEN;
  return 0;
}

OsError TcpChannel::Reconnect() {
  // Without a use of the socket library there is no connection to mend.
  if (socket_ == socket_os::kNoSocket) return socket_os::NotASocket();
  socket_os::Close(socket_);
  OsError error = Connect();
  // An attempt that ran out of time may still be under way: it is dropped,
  // so that it cannot complete behind the link's back.
  if (error.kind == OsErrorKind::kTimedOut) {
    socket_os::Close(socket_);
    socket_ = socket_os::kInvalidSocket;
  }
  return error;
}

int TcpChannel::Close() {
  received_.Clear();
  if (socket_ != socket_os::kNoSocket) ReleaseSocketAndLibrary();
  state_.flags &= ~STATE_OPEN;
  return 1;
}

int TcpChannel::ReadByte(std::uint8_t* byte, std::size_t upTo, std::uint32_t waitMs) {
  if (received_.Take(byte)) return 1;
  bool ready = false;
  const std::uint32_t own = ReadTimeoutMs();
  OsError error = socket_os::WaitReadable(socket_, waitMs < own ? waitMs : own, &ready);
  if (error == kNoError && !ready) {
    state_.Fail(LinkFaultKind::kReadTimeout, kNoError, ev::kReadFailed, "Error: ReadByte() . . .\nPossible timeout.");
    return 0;
  }
  if (error == kNoError) {
    std::size_t received = 0;
    error = socket_os::Receive(socket_, received_.Space(), received_.Room(upTo), &received);
    if (error == kNoError && received > 0) {
      received_.Filled(received);
      received_.Take(byte);
      return 1;
    }
  }
  // A server that closed the connection leaves the number 0.
  state_.Failf(error == kNoError ? LinkFaultKind::kConnectionClosed : LinkFaultKind::kRead, error, ev::kReadFailed,
               "Error: ReadByte() . . .\nError number: (%ld).", error.code);
  return 0;
}

int TcpChannel::WriteBlock(const void* data, std::uint32_t count, std::uint32_t* sent) {
  *sent = 0;
  // Whatever the server sent that nobody read belongs to an earlier exchange:
  // throw it away, so that what is read after this write answers it.
  received_.Clear();
  char scratch[kDrainChunk];
  for (;;) {
    std::size_t received = 0;
    OsError error = socket_os::Receive(socket_, scratch, sizeof scratch, &received);
    if (error == kNoError && received > 0) continue;
    if (error.kind == OsErrorKind::kWouldBlock) break;
    // A connection the server closed or reset, or none left by a failed
    // reconnect, is replaced by a new one to the same address.
    if (error && error.kind != OsErrorKind::kConnectionGone && socket_ != socket_os::kInvalidSocket) {
      state_.Failf(LinkFaultKind::kWrite, error, ev::kTextOnly, "%d: WSAGetLastError recv",
                   static_cast<int>(error.code));
      return 0;
    }
    error = Reconnect();
    if (error != kNoError) {
      state_.errors.RecordErrorf(ev::kTextOnly, "%d: WSAGetLastError", static_cast<int>(error.code));
      return 0;
    }
    break;
  }

  // The block is sent at once; only what the connection cannot take yet
  // waits for it to become writable, at most kWriteAttempts times.
  const char* bytes = static_cast<const char*>(data);
  std::uint32_t total = 0;
  for (int waits = 0;; ++waits) {
    std::size_t taken = 0;
    OsError error = socket_os::Send(socket_, bytes + total, count - total, &taken);
    if (error && error.kind != OsErrorKind::kWouldBlock) {
      error = Reconnect();
      if (error != kNoError) {
        state_.errors.RecordErrorf(ev::kTextOnly, "%d: WSAGetLastError", static_cast<int>(error.code));
        return 0;
      }
      socket_os::Send(socket_, bytes + total, count - total, &taken);
    }
    total += static_cast<std::uint32_t>(taken);
    *sent = total;
    if (total >= count) return 1;
    if (waits == kWriteAttempts) break;
    bool ready = false;
    error = socket_os::WaitWritable(socket_, WriteTimeoutMs(), &ready);
    if (error != kNoError) {
      state_.Failf(LinkFaultKind::kWrite, error, ev::kTextOnly, "%d: WSAGetLastError select",
                   static_cast<int>(error.code));
      return 0;
    }
    // A server that takes nothing within the time-out gets no second chance.
    if (!ready) break;
  }
  state_.Failf(LinkFaultKind::kWriteTimeout, kNoError, ev::kTextOnly, "Probable Write Timeout: Total of %ld bytes sent",
               static_cast<long>(total));
  return 0;
}

}  // namespace zdf
