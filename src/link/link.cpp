// The link's entry points.  They choose, here and nowhere else, the channel
// that does the work, and they alone feed the trace.
#include "link/link.h"

#include <cstdio>

#include "os/trace_os.h"

namespace zdf {

int Link::Open(const LinkSettings& settings) {
  if ((state_.flags & STATE_OPEN) != 0) Close();
  // Comes after the Close above, which would otherwise shut this trace file again.
  traceFile_.Open(settings.traceFile);
  tracing_ = traceHook_ != nullptr || traceFile_.IsOpen();
  if (settings.kind == LinkSettings::Kind::kTcp) {
    channel_ = &tcp_;
    // The target is set before the channel is opened, so messages about a failed open can name it.
    std::snprintf(target_, sizeof target_, "%s:%u", settings.remote.host, static_cast<unsigned>(settings.remote.port));
    return tcp_.Open(settings.remote);
  }
  channel_ = &serial_;
  std::snprintf(target_, sizeof target_, "%s", settings.serial.device);
  return serial_.Open(settings.serial, settings.portNumber);
}

int Link::Use(Channel& channel, const char* target) {
  if ((state_.flags & STATE_OPEN) != 0) Close();
  channel_ = &channel;
  std::snprintf(target_, sizeof target_, "%s", target);
  // The caller has opened the channel, so the link sets the flag itself; without it the next Open
  // or Use would skip Close.
  state_.flags |= STATE_OPEN;
  return 1;
}

int Link::OpenPort(int portNumber) {
  LinkSettings settings;
  // A refused port number returns before Open is reached, so a link already open stays open.
  if (!ReadLinkSettings(portNumber, &settings)) return 0;
  return Open(settings);
}

int Link::Close() {
  int result = channel_->Close();
  // The flag is cleared whatever the channel's Close returned; the caller still gets that result.
  state_.flags &= ~STATE_OPEN;
  // A channel of the caller's own may be gone once the link let it go.
  if (channel_ != &serial_ && channel_ != &tcp_) channel_ = &serial_;
  traceFile_.Close();
  tracing_ = traceHook_ != nullptr;
  return result;
}

int Link::ReadByte(std::uint8_t* byte, std::size_t upTo) { return ReadByteWithin(byte, upTo, ReadTimeoutMs()); }

int Link::ReadByteWithin(std::uint8_t* byte, std::size_t upTo, std::uint32_t waitMs) {
  int result = channel_->ReadByte(byte, upTo, waitMs);
  if (tracing_ && result != 0) Trace(TraceDirection::kRead, byte, 1);
  return result;
}

int Link::WriteBlock(const void* data, std::uint32_t count) {
  std::uint32_t sent = 0;
  int result = channel_->WriteBlock(data, count, &sent);
  // Counts by bytes sent, not by result: if 40 of 100 bytes go out before a failure, the block
  // counts once and the trace gets those 40.
  if (sent > 0) ++state_.blocksWritten;
  if (tracing_ && sent > 0) Trace(TraceDirection::kWritten, data, sent);
  return result;
}

void Link::SetTrace(TraceHook hook, void* context) {
  traceHook_ = hook;
  traceContext_ = context;
  tracing_ = traceHook_ != nullptr || traceFile_.IsOpen();
}

void Link::Trace(TraceDirection direction, const void* bytes, std::size_t count) {
  // One clock reading serves both the hook and the file, so their records of the same bytes carry
  // the same time.
  const std::int64_t now = trace_os::NowMicros();
  const std::uint8_t* data = static_cast<const std::uint8_t*>(bytes);
  if (traceHook_ != nullptr) traceHook_(traceContext_, direction, now, data, count);
  traceFile_.Record(direction, now, data, count);
}

}  // namespace zdf
