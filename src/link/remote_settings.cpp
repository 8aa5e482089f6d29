#include "link/remote_settings.h"

#include "os/config.h"

namespace zdf {

namespace {

constexpr char kCommonSection[] = "COMMON";
// The per-port lookup's default: a key the port's section lacks.
constexpr int kAbsent = -1;

std::int32_t ReadTimeout(const char* section, const char* key) {
  int value = config::ReadInt(section, key, kAbsent);
  if (value == kAbsent) value = config::ReadInt(kCommonSection, key, kDefaultRemoteTimeoutMs);
  return value;
}

}  // namespace

bool ReadRemoteSettings(const char* section, RemoteSettings* out) {
  config::ReadString(section, "RemComHost", "", out->host, sizeof out->host);
  // Taken as unsigned, so that a negative value is out of range too.
  std::uint32_t port = static_cast<std::uint32_t>(config::ReadInt(section, "RemComTCPPort", 0));
  if (port < 1024 || port > 65535) return false;
  out->port = static_cast<std::uint16_t>(port);
  out->readTimeout = ReadTimeout(section, "RemRdTimeout");
  out->writeTimeout = ReadTimeout(section, "RemWrTimeout");
  return true;
}

}  // namespace zdf
