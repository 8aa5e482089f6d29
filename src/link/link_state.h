// What a link's channels report into: whether it is open, the legacy error
// state and the structured record of the last failure.  One per link.
#ifndef ZORBIKDF_LINK_LINK_STATE_H
#define ZORBIKDF_LINK_LINK_STATE_H

#include <cstdint>

#include "link/error_state.h"
#include "link/link_fault.h"

namespace zdf {

constexpr std::uint32_t STATE_OPEN = 0x4;

struct LinkState {
  std::uint32_t flags = 0;
  ErrorState errors;
  LinkFault fault;
  // Counts the connections a remote link has made, first and re-: a reply
  // read over another connection than its command went over answers
  // something else.
  std::uint32_t connections = 0;
  // Counts the blocks written that went out at least in part: a reading
  // taken while the count stands has seen everything sent.
  std::uint32_t blocksWritten = 0;

  // A failure as both faces see it: the legacy value and text, and the
  // fault record, written together so that neither can be forgotten.
  void Fail(LinkFaultKind kind, OsError error, std::uint32_t legacyValue, const char* legacyText) {
    errors.RecordError(legacyValue, legacyText);
    fault.Note(kind, error);
  }
  // As Fail, with a printf-style legacy text.
  void Failf(LinkFaultKind kind, OsError error, std::uint32_t legacyValue, const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 5, 6)))
#endif
      ;
};

}  // namespace zdf

#endif
