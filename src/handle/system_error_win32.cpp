// winsock2.h before windows.h, which would bring the older winsock.h.
#include <winsock2.h>
// (kept apart, so that sorting the includes keeps the order)
#include <windows.h>

#include <cstdio>

#include "handle/system_error.h"
#include "zdf.h"

namespace zdf {
namespace handle {

void DescribeSystemError(OsError error, char* out, std::size_t size) {
  wchar_t wide[256];
  DWORD length =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, static_cast<DWORD>(error),
                     MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), wide, sizeof wide / sizeof wide[0], nullptr);
  // The system's texts end with a period and a line end.
  while (length > 0 && (wide[length - 1] == L'\r' || wide[length - 1] == L'\n' || wide[length - 1] == L'.' ||
                        wide[length - 1] == L' ')) {
    --length;
  }
  int written = 0;
  if (length > 0 && size > 1) {
    written = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), out, static_cast<int>(size - 1), nullptr,
                                  nullptr);
  }
  if (written <= 0) {
    std::snprintf(out, size, "system error %ld", static_cast<long>(error));
    return;
  }
  out[written] = '\0';
}

int SerialOpenCode(OsError error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ZDF_E_NO_DEVICE;
    // A COM port another process holds is denied to the next one.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return ZDF_E_BUSY;
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
      return ZDF_E_NOT_TERMINAL;
    default:
      return ZDF_E_OPEN;
  }
}

bool IsConnectTimeout(OsError error) { return error == WSAETIMEDOUT || error == ERROR_TIMEOUT; }

}  // namespace handle
}  // namespace zdf
