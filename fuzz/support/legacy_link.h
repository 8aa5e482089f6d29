// The legacy face over the memory line: its one link is opened once per
// process, and every fuzz input starts from an empty line and an empty error
// state, so that what an input finds does not depend on the inputs before it.
#ifndef ZORBIKDF_FUZZ_LEGACY_LINK_H
#define ZORBIKDF_FUZZ_LEGACY_LINK_H

#include <cstdint>
#include <string>

namespace zdf_fuzz {

// A fiscal-status reply as the printer sends it, for the link's opening.
extern const char kStatusReply[];

void BeginLegacyInput();

// The error flags and the last-failure text of the legacy face's printer.
std::uint32_t LegacyErrorFlags();
std::string LegacyLastError();

}  // namespace zdf_fuzz

#endif
