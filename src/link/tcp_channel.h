// The remote channel of one link: a TCP connection to a serial-port server
// on the network, which passes the bytes on to the printer's line.
// Platform calls go through socket_os.
#ifndef ZORBIKDF_LINK_TCP_CHANNEL_H
#define ZORBIKDF_LINK_TCP_CHANNEL_H

#include <cstdint>

#include "link/comm_types.h"
#include "link/link_state.h"
#include "link/receive_buffer.h"
#include "link/remote_settings.h"
#include "link/socket_os.h"

namespace zdf {

class TcpChannel {
 public:
  // Reports into state, which must outlive the channel.
  explicit TcpChannel(LinkState& state) : state_(state) {}
  TcpChannel(const TcpChannel&) = delete;
  TcpChannel& operator=(const TcpChannel&) = delete;

  // Connects to the server of settings.  A failure records nothing in the
  // legacy error state, only in the link's fault record.
  int Open(const RemoteSettings& settings);
  int Close();
  // One byte, from what an earlier read kept or from the connection; a read
  // from the connection takes at most upTo bytes.
  int ReadByte(std::uint8_t* byte, std::size_t upTo);
  // Drains unread input, then sends the block; a connection the server
  // closed is replaced by a new one to the same address first.  *sent
  // receives the bytes that went out, whatever the result.
  int WriteBlock(const void* data, std::uint32_t count, std::uint32_t* sent);

  SocketHandle Socket() const { return socket_; }
  // How many times the connection was replaced by a new one: an answer read
  // over a new connection says nothing of a command written over the old.
  std::uint32_t Reconnects() const { return reconnects_; }
  const Ipv4Address& Address() const { return address_; }
  std::int32_t ReadTimeout() const { return readTimeout_; }
  std::int32_t WriteTimeout() const { return writeTimeout_; }

 private:
  // Gives back what Open took, level 2 the socket and the socket library's
  // use, level 1 the use alone; always 0.
  int Release(int level);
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
  std::uint32_t reconnects_ = 0;
};

}  // namespace zdf

#endif
