// One link to a printer: a serial channel and a remote TCP channel, of which
// the settings it is opened from choose one (or a channel of the caller's
// own, see Use), and the state they report into.
// A link can exist many times; each has its own port, error state and
// record of its last failure, and nothing is shared between links.
#ifndef ZORBIKDF_LINK_LINK_H
#define ZORBIKDF_LINK_LINK_H

#include <cstddef>
#include <cstdint>

#include "link/channel.h"
#include "link/error_state.h"
#include "link/link_fault.h"
#include "link/link_settings.h"
#include "link/link_state.h"
#include "link/serial_channel.h"
#include "link/tcp_channel.h"
#include "link/trace.h"
#include "link/trace_file.h"

namespace zdf {

// A device path, or a host, ':' and a port number.
constexpr std::size_t kTargetSize = kDeviceSize + 8;

class Link {
 public:
  Link() = default;
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // Opens the channel settings ask for; an open link is closed first, so
  // that no handle leaks and no port stays held.  The trace file settings
  // name is opened with it.
  int Open(const LinkSettings& settings);
  // Opens COM<portNumber> as the configuration file says; 0, with nothing
  // done, when portNumber is outside 1..255.
  int OpenPort(int portNumber);
  // Carries the link over channel, which the caller has opened and keeps
  // alive until the link is closed or opened again; target names it in
  // messages.  The channel reports into State().  An open link is closed
  // first; Close lets the channel go.  Always 1.
  int Use(Channel& channel, const char* target);
  // Closes the channel and the trace file.
  int Close();

  // The link's two operations, each done by the channel opened last.  A
  // reader that could take more than one byte says how many (upTo): the
  // channel then reads up to that many at once and hands them out one by
  // one, each exactly as a read of its own would have.
  int ReadByte(std::uint8_t* byte, std::size_t upTo = 1);
  // The same, waiting at most waitMs when that is less than the read
  // time-out: what is left of a call's deadline.
  int ReadByteWithin(std::uint8_t* byte, std::size_t upTo, std::uint32_t waitMs);
  int WriteBlock(const void* data, std::uint32_t count);

  // The operations of a serial line alone (0 on any other channel).
  int ClearInput() { return channel_->ClearInput(); }
  int ClearOutput() { return channel_->ClearOutput(); }
  int SetReadTimeouts(std::uint32_t constantMs, std::uint32_t multiplierMs) {
    return channel_->SetReadTimeouts(constantMs, multiplierMs);
  }

  // What carries the link (a serial line until the first open), and the
  // time-outs now in force on it: how long one reply byte is waited for and
  // how long a block (or a TCP connect) may take to go out.
  ChannelKind Kind() const { return channel_->Kind(); }
  std::uint32_t ReadTimeoutMs() const { return channel_->ReadTimeoutMs(); }
  std::uint32_t WriteTimeoutMs() const { return channel_->WriteTimeoutMs(); }

  ErrorState& Errors() { return state_.errors; }
  const ErrorState& Errors() const { return state_.errors; }
  std::uint32_t StateFlags() const { return state_.flags; }
  // Where a channel of the caller's own reports its failures.
  LinkState& State() { return state_; }

  // The last failure of the link, and what it was opened to (a device path,
  // or host:port) as the settings of the last Open named it.
  const LinkFault& Fault() const { return state_.fault; }
  // How many connections the link has made so far (remote links only).
  std::uint32_t Connections() const { return state_.connections; }
  // How many blocks have gone out (at least in part) so far.
  std::uint32_t BlocksWritten() const { return state_.blocksWritten; }
  void ClearFault() { state_.fault = LinkFault{}; }
  const char* Target() const { return target_; }

  // Hands every block written (as far as it went out) and every reply byte
  // read to hook, with context, until it is set again; nullptr turns it off.
  // Independent of the trace file.
  void SetTrace(TraceHook hook, void* context);

  SerialChannel& Serial() { return serial_; }
  const SerialChannel& Serial() const { return serial_; }
  TcpChannel& Tcp() { return tcp_; }
  const TcpChannel& Tcp() const { return tcp_; }

 private:
  void Trace(TraceDirection direction, const void* bytes, std::size_t count);

  LinkState state_;
  SerialChannel serial_{state_};
  TcpChannel tcp_{state_};
  Channel* channel_ = &serial_;
  char target_[kTargetSize] = {};
  TraceHook traceHook_ = nullptr;
  void* traceContext_ = nullptr;
  TraceFile traceFile_;
  // Either trace is on: the one test an operation makes when both are off.
  bool tracing_ = false;
};

}  // namespace zdf

#endif
