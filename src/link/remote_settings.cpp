/*
 * Turns a port's section into RemoteSettings in three steps: name the keys, let config::ReadKeys
 * look them up together, then convert the results. A caller with a larger key array runs the steps
 * itself.
 */
#include "link/remote_settings.h"

#include "os/config.h"

namespace zdf {

namespace {

constexpr char kCommonSection[] = "COMMON";
// The per-port lookup's default: a key the port's section lacks.
constexpr int kAbsent = -1;

// A port's own -1 counts as absent too and gives way to the common value, while -2 is kept.
std::int32_t Timeout(const config::Key& own, const config::Key& common) {
  int value = config::IntOf(own, kAbsent);
  if (value == kAbsent) value = config::IntOf(common, kDefaultRemoteTimeoutMs);
  return value;
}

}  // namespace

void NameRemoteKeys(const char* section, config::Key* keys) {
  static const char* const kNames[kRemoteKeyCount] = {"RemComHost",   "RemComTCPPort", "RemRdTimeout",
                                                      "RemWrTimeout", "RemRdTimeout",  "RemWrTimeout"};
  for (std::size_t k = 0; k < kRemoteKeyCount; ++k) {
    // Indexes 0 to 3 go to the port's section, 4 and 5 to COMMON.
    keys[k].section = k < kCommonReadTimeoutKey ? section : kCommonSection;
    keys[k].key = kNames[k];
  }
}

bool ReadRemoteSettings(const config::Key* keys, RemoteSettings* out) {
  config::TextOf(keys[kHostKey], "", out->host, sizeof out->host);
  config::TextOf(keys[kPortKey], "", out->configuredPort, sizeof out->configuredPort);
  // Taken as unsigned, so that a negative value is out of range too.
  std::uint32_t port = static_cast<std::uint32_t>(config::IntOf(keys[kPortKey], 0));
  // A configured -1 has become 4294967295 and is refused here, with host and configuredPort
  // already filled but port untouched.
  if (port < 1024 || port > 65535) return false;
  out->port = static_cast<std::uint16_t>(port);
  out->readTimeout = Timeout(keys[kReadTimeoutKey], keys[kCommonReadTimeoutKey]);
  out->writeTimeout = Timeout(keys[kWriteTimeoutKey], keys[kCommonWriteTimeoutKey]);
  return true;
}

bool ReadRemoteSettings(const char* section, RemoteSettings* out) {
  config::Key keys[kRemoteKeyCount] = {};
  NameRemoteKeys(section, keys);
  config::ReadKeys(keys, kRemoteKeyCount);
  return ReadRemoteSettings(keys, out);
}

}  // namespace zdf
