// The system's own words for a platform error number (errno on POSIX,
// GetLastError or WSAGetLastError on Windows), and what a failed open or
// connect with that number means for the handle face.  One backend per
// system: system_error_posix.cpp, system_error_win32.cpp.
#ifndef ZORBIKDF_HANDLE_SYSTEM_ERROR_H
#define ZORBIKDF_HANDLE_SYSTEM_ERROR_H

#include <cstddef>

#include "link/os_error.h"

namespace zdf {
namespace handle {

// The system's text for error in UTF-8, without a final period.
void DescribeSystemError(OsError error, char* out, std::size_t size);

// ZDF_E_NO_DEVICE, ZDF_E_BUSY, ZDF_E_NOT_TERMINAL, or ZDF_E_OPEN for any
// other reason a serial device could not be opened.
int SerialOpenCode(OsError error);

// Whether a connect failed because its time ran out.
bool IsConnectTimeout(OsError error);

}  // namespace handle
}  // namespace zdf

#endif
