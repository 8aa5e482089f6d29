// What a link's channels report into: the state bits, the legacy error state
// and the structured record of the last failure.  One per link.
#ifndef ZORBIKDF_LINK_LINK_STATE_H
#define ZORBIKDF_LINK_LINK_STATE_H

#include <cstdint>

#include "link/error_state.h"
#include "link/link_fault.h"

namespace zdf {

constexpr std::uint32_t STATE_CONFIGURED = 0x1;
// Failed serial writes hand their line errors to the debugger's output.
constexpr std::uint32_t STATE_TRACE = 0x2;
constexpr std::uint32_t STATE_OPEN = 0x4;

struct LinkState {
  std::uint32_t flags = STATE_TRACE;
  ErrorState errors;
  LinkFault fault;
  // Counts the connections a remote link has made, first and re-: a reply
  // read over another connection than its command went over answers
  // something else.
  std::uint32_t connections = 0;
  // Counts the blocks written that went out at least in part: a reading
  // taken while the count stands has seen everything sent.
  std::uint32_t blocksWritten = 0;
};

}  // namespace zdf

#endif
