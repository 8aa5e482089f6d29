/*
 * Puts errno values into the system's words and into the handle face's result codes, with a pair
 * of overloads that lets the same code compile against either form of strerror_r.
 */
#include <errno.h>
#include <string.h>

#include <cstdio>

#include "handle/system_error.h"
#include "zdf.h"

namespace zdf {
namespace handle {
namespace {

// strerror_r comes in two forms; both are thread-safe, strerror is not.
[[maybe_unused]] const char* Chosen(int result, const char* buffer) { return result == 0 ? buffer : nullptr; }
// The GNU form may return a static string and leave the buffer untouched, so its returned pointer
// is the text; the other form returns 0 and fills the buffer.
[[maybe_unused]] const char* Chosen(const char* result, const char*) { return result; }

}  // namespace

void DescribeSystemError(OsError error, char* out, std::size_t size) {
  char buffer[128] = {};
  const char* text = Chosen(strerror_r(static_cast<int>(error), buffer, sizeof buffer), buffer);
  if (text == nullptr || text[0] == '\0') {
    std::snprintf(out, size, "system error %ld", static_cast<long>(error));
  } else {
    std::snprintf(out, size, "%s", text);
  }
}

int SerialOpenCode(OsError error) {
  switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
      return ZDF_E_NO_DEVICE;
    case EBUSY:
      return ZDF_E_BUSY;
    case ENOTTY:
      return ZDF_E_NOT_TERMINAL;
    default:
      return ZDF_E_OPEN;
  }
}

bool IsConnectTimeout(OsError error) { return error == ETIMEDOUT; }

}  // namespace handle
}  // namespace zdf
