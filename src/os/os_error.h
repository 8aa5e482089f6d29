// A failure as it leaves the platform: a portable kind, which the library
// decides on, and the system's own number (errno on POSIX, GetLastError or
// WSAGetLastError on Windows), which is only ever shown (in a message or a
// legacy text), never interpreted above this room.  Each system classifies
// its numbers in one place: os_error_posix.cpp, os_error_win32.cpp.
// Nothing keeps an error between calls, so one link's number can never land
// in another's text.
#ifndef ZORBIKDF_OS_OS_ERROR_H
#define ZORBIKDF_OS_OS_ERROR_H

namespace zdf {

enum class OsErrorKind {
  kNone,
  kNotFound,        // no such device or file
  kBusy,            // held by someone else (or denied, as Windows denies a held port)
  kNotTerminal,     // it opened, but it is no serial line
  kRefused,         // nobody listens at the address
  kTimedOut,        // the system's own wait ran out
  kWouldBlock,      // nothing to take yet on a non-blocking socket
  kConnectionGone,  // reset, aborted, not or no longer connected
  kNotASocket,      // the handle names no socket
  kOther,           // anything else: only the number tells
};

struct OsError {
  OsErrorKind kind = OsErrorKind::kNone;
  long code = 0;

  explicit operator bool() const { return kind != OsErrorKind::kNone; }
};

constexpr OsError kNoError{};

inline bool operator==(const OsError& a, const OsError& b) { return a.kind == b.kind && a.code == b.code; }
inline bool operator!=(const OsError& a, const OsError& b) { return !(a == b); }

namespace os {

// The failure the system reported as code; code 0 is no failure.
OsError SystemError(long code);

}  // namespace os
}  // namespace zdf

#endif
