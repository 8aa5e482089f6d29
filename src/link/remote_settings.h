// Where a remote port's server is and how long to wait for it, as the port's
// section of the configuration file (and its "COMMON" section) say.
#ifndef ZORBIKDF_LINK_REMOTE_SETTINGS_H
#define ZORBIKDF_LINK_REMOTE_SETTINGS_H

#include <cstddef>
#include <cstdint>

#include "os/config.h"

namespace zdf {

// "RemComHost" is read into this many bytes: 95 characters and the NUL.
constexpr std::uint32_t kRemoteHostSize = 96;
constexpr std::int32_t kDefaultRemoteTimeoutMs = 5000;

// The configured TCP port's text kept for messages: 15 bytes and the NUL.
constexpr std::size_t kConfiguredPortSize = 16;

struct RemoteSettings {
  char host[kRemoteHostSize] = {};
  // 0 names no server: a link with it cannot be opened.
  std::uint16_t port = 0;
  // "RemComTCPPort" as the file gives it (cut), "" when absent: a port
  // refused is named as it was configured.
  char configuredPort[kConfiguredPortSize] = {};
  // Per reply byte, and for the connection to take data.  A negative value
  // is no wait at all.
  std::int32_t readTimeout = kDefaultRemoteTimeoutMs;
  std::int32_t writeTimeout = kDefaultRemoteTimeoutMs;
};

// The keys the remote settings are read from, in this order: "RemComHost",
// "RemComTCPPort", "RemRdTimeout" and "RemWrTimeout" of the port's section,
// and the two time-outs of "COMMON" that stand in for the port's own.
enum RemoteKey : std::size_t {
  kHostKey,
  kPortKey,
  kReadTimeoutKey,
  kWriteTimeoutKey,
  kCommonReadTimeoutKey,
  kCommonWriteTimeoutKey,
  kRemoteKeyCount
};
void NameRemoteKeys(const char* section, config::Key* keys);

// The remote settings from keys read by config::ReadKeys.  False, with the
// time-outs left unset, when the TCP port is outside 1024..65535.
bool ReadRemoteSettings(const config::Key* keys, RemoteSettings* out);
// The same, reading the file (once) for section's keys.
bool ReadRemoteSettings(const char* section, RemoteSettings* out);

}  // namespace zdf

#endif
