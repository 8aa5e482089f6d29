// The errno values the library tells apart; every other one is kOther.
#include <errno.h>

#include "os/os_error.h"

namespace zdf {
namespace os {

// Works from its argument and never reads errno, so a caller can pass a number it saved or chose,
// as the serial port's Open passes EBUSY when another holder has the lock.
OsError SystemError(long code) {
  OsErrorKind kind = OsErrorKind::kOther;
  switch (code) {
    case 0:
      return kNoError;
    case ENOENT:
    case ENXIO:
    case ENODEV:
      kind = OsErrorKind::kNotFound;
      break;
    case EBUSY:
      kind = OsErrorKind::kBusy;
      break;
    case ENOTTY:
      kind = OsErrorKind::kNotTerminal;
      break;
    case ECONNREFUSED:
      kind = OsErrorKind::kRefused;
      break;
    case ETIMEDOUT:
      kind = OsErrorKind::kTimedOut;
      break;
#if EAGAIN != EWOULDBLOCK
    // Compiled only where the two numbers differ, since two case labels of equal value are an
    // error.
    case EAGAIN:
#endif
    case EWOULDBLOCK:
      kind = OsErrorKind::kWouldBlock;
      break;
    case ECONNRESET:
    case ENOTCONN:
    case EPIPE:
    case ECONNABORTED:
      kind = OsErrorKind::kConnectionGone;
      break;
    case ENOTSOCK:
      kind = OsErrorKind::kNotASocket;
      break;
    default:
      break;
  }
  return OsError{kind, code};
}

}  // namespace os
}  // namespace zdf
