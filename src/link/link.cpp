// The link's entry points.  They decide, here and nowhere else, whether the
// serial channel or the remote TCP channel does the work.
#include "link/link.h"

#include <cstdio>

namespace zdf {

int Link::Open(const LinkSettings& settings) {
  if ((state_.flags & STATE_OPEN) != 0) Close();
  remote_ = settings.kind == LinkSettings::Kind::kTcp;
  if (remote_) {
    std::snprintf(target_, sizeof target_, "%s:%u", settings.remote.host, static_cast<unsigned>(settings.remote.port));
    return tcp_.Open(settings.remote);
  }
  std::snprintf(target_, sizeof target_, "%s", settings.serial.device);
  return serial_.Open(settings.serial, settings.portNumber);
}

int Link::OpenPort(int portNumber) {
  LinkSettings settings;
  if (!ReadLinkSettings(portNumber, &settings)) return 0;
  return Open(settings);
}

int Link::Close() { return remote_ ? tcp_.Close() : serial_.Close(); }

int Link::ReadByte(std::uint8_t* byte) { return remote_ ? tcp_.ReadByte(byte) : serial_.ReadByte(byte); }

int Link::WriteBlock(const void* data, std::uint32_t count) {
  return remote_ ? tcp_.WriteBlock(data, count) : serial_.WriteBlock(data, count);
}

}  // namespace zdf
