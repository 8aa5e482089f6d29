#include <string.h>

#include <cstdio>

#include "os/system_error.h"

namespace zdf {
namespace os {
namespace {

// strerror_r comes in two forms; both are thread-safe, strerror is not.
[[maybe_unused]] const char* Chosen(int result, const char* buffer) { return result == 0 ? buffer : nullptr; }
[[maybe_unused]] const char* Chosen(const char* result, const char*) { return result; }

}  // namespace

void DescribeSystemError(long code, char* out, std::size_t size) {
  char buffer[128] = {};
  const char* text = Chosen(strerror_r(static_cast<int>(code), buffer, sizeof buffer), buffer);
  if (text == nullptr || text[0] == '\0') {
    std::snprintf(out, size, "system error %ld", code);
  } else {
    std::snprintf(out, size, "%s", text);
  }
}

}  // namespace os
}  // namespace zdf
