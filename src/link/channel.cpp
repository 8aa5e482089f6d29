/*
 * Gives the phrase that messages use for a channel's kind, or "link" for any other value.
 */
#include "link/channel.h"

namespace zdf {

const char* ChannelKindName(ChannelKind kind) {
  switch (kind) {
    case ChannelKind::kSerial:
      return "serial line";
    case ChannelKind::kTcp:
      return "TCP link";
    case ChannelKind::kInProcess:
      return "in-process line";
  }
  return "link";
}

}  // namespace zdf
