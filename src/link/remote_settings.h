// Where a remote port's server is and how long to wait for it, as the port's
// section of the configuration file (and its "COMMON" section) say.
#ifndef ZORBIKDF_LINK_REMOTE_SETTINGS_H
#define ZORBIKDF_LINK_REMOTE_SETTINGS_H

#include <cstdint>

namespace zdf {

// "RemComHost" is read into this many bytes: 95 characters and the NUL.
constexpr std::uint32_t kRemoteHostSize = 96;
constexpr std::int32_t kDefaultRemoteTimeoutMs = 5000;

struct RemoteSettings {
  char host[kRemoteHostSize] = {};
  // 0 names no server: a link with it cannot be opened.
  std::uint16_t port = 0;
  // Per reply byte, and for the connection to take data.  A negative value
  // is no wait at all.
  std::int32_t readTimeout = kDefaultRemoteTimeoutMs;
  std::int32_t writeTimeout = kDefaultRemoteTimeoutMs;
};

// Reads "RemComHost", "RemComTCPPort", "RemRdTimeout" and "RemWrTimeout" of
// section.  False, with the time-outs left unread, when the TCP port is
// outside 1024..65535.
bool ReadRemoteSettings(const char* section, RemoteSettings* out);

}  // namespace zdf

#endif
