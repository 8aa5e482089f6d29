// The system's own words for the number an OsError carries, for messages.
// One backend per system: system_error_posix.cpp, system_error_win32.cpp.
#ifndef ZORBIKDF_OS_SYSTEM_ERROR_H
#define ZORBIKDF_OS_SYSTEM_ERROR_H

#include <cstddef>

namespace zdf {
namespace os {

// The system's text for code in UTF-8, without a final period; "system
// error N" when the system has none.  Thread-safe.
void DescribeSystemError(long code, char* out, std::size_t size);

}  // namespace os
}  // namespace zdf

#endif
