// What a link asks of the channel that carries its bytes.  Link keeps its
// serial and TCP channels as members and points at the one it opened, so
// that choosing a channel allocates nothing; a channel of another kind (an
// in-process line for tests) plugs in through this interface alone.
//
// A channel reports every failure into the LinkState it was made with (the
// legacy text and the fault record, side by side) and returns 0; what the
// failure was is read from there, never from the return value.
#ifndef ZORBIKDF_LINK_CHANNEL_H
#define ZORBIKDF_LINK_CHANNEL_H

#include <cstddef>
#include <cstdint>

namespace zdf {

enum class ChannelKind {
  kSerial,     // a serial line, local or behind the system's serial driver
  kTcp,        // a TCP connection to a serial-port server on the network
  kInProcess,  // bytes kept in memory by the program itself
};

// "serial line", "TCP link", "in-process line": for messages.
const char* ChannelKindName(ChannelKind kind);

class Channel {
 public:
  Channel() = default;
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  virtual ChannelKind Kind() const = 0;

  // Gives back what the channel's own open took; 1.
  virtual int Close() = 0;
  // One byte, from what an earlier read kept or from the line, waiting at
  // most waitMs for it (never more than ReadTimeoutMs); a read from the line
  // takes at most upTo bytes.  0 when no byte came.
  virtual int ReadByte(std::uint8_t* byte, std::size_t upTo, std::uint32_t waitMs) = 0;
  // Drops input nobody read (it answers an earlier exchange), then sends the
  // block.  *sent receives the bytes that went out, whatever the result.
  virtual int WriteBlock(const void* data, std::uint32_t count, std::uint32_t* sent) = 0;

  // The longest one reply byte is waited for, and the longest a block (or a
  // TCP connect) may take to go out, in milliseconds, as now in force.
  virtual std::uint32_t ReadTimeoutMs() const = 0;
  virtual std::uint32_t WriteTimeoutMs() const = 0;

  // The line's own buffers and read time-outs: only a serial line has them;
  // any other channel returns 0 and changes nothing.
  virtual int ClearInput() { return 0; }
  virtual int ClearOutput() { return 0; }
  virtual int SetReadTimeouts(std::uint32_t /*constantMs*/, std::uint32_t /*multiplierMs*/) { return 0; }

 protected:
  ~Channel() = default;
};

}  // namespace zdf

#endif
