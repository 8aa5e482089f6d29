/*
 * Formats a printf-style legacy text into a fixed buffer, cutting what does not fit, and records
 * it through Fail.
 */
#include "link/link_state.h"

#include <cstdarg>
#include <cstdio>

namespace zdf {

void LinkState::Failf(LinkFaultKind kind, OsError error, std::uint32_t legacyValue, const char* format, ...) {
  char text[kLastErrorSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Fail(kind, error, legacyValue, text);
}

}  // namespace zdf
