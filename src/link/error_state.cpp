// Recording a failure: OR its value into the mask and replace the text.
// Every text fits; a longer one would be cut, never overflow.
#include "link/error_state.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace zdf {

void ErrorState::RecordError(std::uint32_t value, const char* text) {
  flags_ |= value;
  std::strncpy(text_, text, kLastErrorSize - 1);
  text_[kLastErrorSize - 1] = '\0';
}

void ErrorState::RecordErrorf(std::uint32_t value, const char* format, ...) {
  flags_ |= value;
  va_list args;
  va_start(args, format);
  std::vsnprintf(text_, kLastErrorSize, format, args);
  va_end(args);
}

void ErrorState::AddFlags(std::uint32_t value) { flags_ |= value; }

void ErrorState::ReplaceFlags(std::uint32_t value) { flags_ = value; }

}  // namespace zdf
