// One link to a printer: a serial channel and a remote TCP channel, of which
// the settings it is opened from choose one, and the state both report into.
// A link can exist many times; each has its own port, error state and
// record of its last failure, and nothing is shared between links.
#ifndef ZORBIKDF_LINK_LINK_H
#define ZORBIKDF_LINK_LINK_H

#include <cstddef>
#include <cstdint>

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
  // Closes the channel and the trace file.
  int Close();

  // The link's two operations, each done by the channel opened last.  A
  // reader that could take more than one byte says how many (upTo): the
  // channel then reads up to that many at once and hands them out one by
  // one, each exactly as a read of its own would have.
  int ReadByte(std::uint8_t* byte, std::size_t upTo = 1);
  int WriteBlock(const void* data, std::uint32_t count);

  // The three operations of the serial port alone (0 on a remote link).
  int ClearInBuff() { return serial_.ClearInBuff(); }
  int ClearOutBuff() { return serial_.ClearOutBuff(); }
  int SetRTimeouts(std::uint32_t constantMs, std::uint32_t multiplierMs) {
    return serial_.SetRTimeouts(constantMs, multiplierMs);
  }

  ErrorState& Errors() { return state_.errors; }
  const ErrorState& Errors() const { return state_.errors; }
  std::uint32_t StateFlags() const { return state_.flags; }
  bool IsRemote() const { return remote_; }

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
  bool remote_ = false;
  char target_[kTargetSize] = {};
  TraceHook traceHook_ = nullptr;
  void* traceContext_ = nullptr;
  TraceFile traceFile_;
  // Either trace is on: the one test an operation makes when both are off.
  bool tracing_ = false;
};

}  // namespace zdf

#endif
