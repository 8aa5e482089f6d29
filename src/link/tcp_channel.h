// The remote channel of one link: a TCP connection to a serial-port server
// on the network, which passes the bytes on to the printer's line.
// Platform calls go through socket_os.
#ifndef ZORBIKDF_LINK_TCP_CHANNEL_H
#define ZORBIKDF_LINK_TCP_CHANNEL_H

#include <cstdint>

#include "link/channel.h"
#include "os/comm_types.h"
#include "link/link_state.h"
#include "link/receive_buffer.h"
#include "link/remote_settings.h"
#include "os/socket_os.h"

namespace zdf {

class TcpChannel final : public Channel {
 public:
  // Reports into state, which must outlive the channel.
  explicit TcpChannel(LinkState& state) : state_(state) {}

  // Connects to the server of settings.  A failure records nothing in the
  // legacy error state, only in the link's fault record.
  int Open(const RemoteSettings& settings);

  ChannelKind Kind() const override { return ChannelKind::kTcp; }
  int Close() override;
  int ReadByte(std::uint8_t* byte, std::size_t upTo, std::uint32_t waitMs) override;
  // A connection the server closed is replaced by a new one to the same
  // address before the block goes.
  int WriteBlock(const void* data, std::uint32_t count, std::uint32_t* sent) override;
  // The settings' time-outs, a negative one as no wait at all.
  std::uint32_t ReadTimeoutMs() const override { return NoWaitIfNegative(readTimeout_); }
  std::uint32_t WriteTimeoutMs() const override { return NoWaitIfNegative(writeTimeout_); }

  SocketHandle Socket() const { return socket_; }
  const Ipv4Address& Address() const { return address_; }
  // As the settings gave them.
  std::int32_t ReadTimeout() const { return readTimeout_; }
  std::int32_t WriteTimeout() const { return writeTimeout_; }

 private:
  static std::uint32_t NoWaitIfNegative(std::int32_t ms) { return ms > 0 ? static_cast<std::uint32_t>(ms) : 0; }
  // Give back what Open took: the socket (or what is left of a failed one)
  // and the use of the socket library, or the use alone when no socket was
  // made yet.  Both leave the channel holding nothing and return 0.
  int ReleaseSocketAndLibrary();
  int ReleaseLibrary();
  // A new socket in socket_, connected to address_ within the write time-out.
  OsError Connect();
  // A new connection to the same address in place of the old one: kNoError or
  // the failure's number.
  OsError Reconnect();
  void NoteConnectFault(OsError error);

  LinkState& state_;
  SocketHandle socket_ = socket_os::kNoSocket;
  Ipv4Address address_{};
  std::int32_t readTimeout_ = 0;
  std::int32_t writeTimeout_ = 0;
  ReceiveBuffer received_;
};

}  // namespace zdf

#endif
