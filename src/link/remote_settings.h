// Where a remote port's server is and how long to wait for it, as the port's
// section of the configuration file (and its "COMMON" section) say.
#ifndef ZORBIKDF_LINK_REMOTE_SETTINGS_H
#define ZORBIKDF_LINK_REMOTE_SETTINGS_H

#include <cstdint>

namespace zdf {

// "RemComHost" is read into this many bytes: 95 characters and the NUL.
constexpr std::uint32_t kRemoteHostSize = 96;

struct RemoteSettings {
  char host[kRemoteHostSize];
  std::uint16_t port;
  std::int32_t readTimeout;
  std::int32_t writeTimeout;
};

// Reads "RemComHost", "RemComTCPPort", "RemRdTimeout" and "RemWrTimeout" of
// section.  False, with the time-outs left unread, when the TCP port is
// outside 1024..65535.
bool ReadRemoteSettings(const char* section, RemoteSettings* out);

}  // namespace zdf

#endif
