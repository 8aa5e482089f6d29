// Recording a failure: OR its value into errorFlags and replace lastError.
// Every text fits lastError; a longer one would be cut, never overflow it.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/printer.h"

namespace zdf {

void CommPort::RecordError(std::uint32_t value, const char* text) {
  errorFlags |= value;
  std::strncpy(lastError, text, kLastErrorSize - 1);
  lastError[kLastErrorSize - 1] = '\0';
}

void CommPort::RecordErrorf(std::uint32_t value, const char* format, ...) {
  errorFlags |= value;
  va_list args;
  va_start(args, format);
  std::vsnprintf(lastError, kLastErrorSize, format, args);
  va_end(args);
}

}  // namespace zdf
