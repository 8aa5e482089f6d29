// The Win32 and Winsock numbers the library tells apart; every other one is
// kOther.
// winsock2.h before windows.h, which would bring the older winsock.h.
#include <winsock2.h>
// (kept apart, so that sorting the includes keeps the order)
#include <windows.h>

#include "os/os_error.h"

namespace zdf {
namespace os {

OsError SystemError(long code) {
  OsErrorKind kind = OsErrorKind::kOther;
  switch (code) {
    case 0:
      return kNoError;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      kind = OsErrorKind::kNotFound;
      break;
    // A COM port another process holds is denied to the next one.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      kind = OsErrorKind::kBusy;
      break;
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
      kind = OsErrorKind::kNotTerminal;
      break;
    case WSAECONNREFUSED:
      kind = OsErrorKind::kRefused;
      break;
    case WSAETIMEDOUT:
    case ERROR_TIMEOUT:
      kind = OsErrorKind::kTimedOut;
      break;
    case WSAEWOULDBLOCK:
      kind = OsErrorKind::kWouldBlock;
      break;
    case WSAECONNRESET:
    case WSAENOTCONN:
    case WSAECONNABORTED:
    case WSAESHUTDOWN:
    case WSAENETRESET:
      kind = OsErrorKind::kConnectionGone;
      break;
    case WSAENOTSOCK:
      kind = OsErrorKind::kNotASocket;
      break;
    default:
      break;
  }
  return OsError{kind, code};
}

}  // namespace os
}  // namespace zdf
