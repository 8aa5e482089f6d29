// A platform's own error number, handed up with the failure it belongs to
// (libuv's way): errno on POSIX, GetLastError or WSAGetLastError on Windows.
// Nothing keeps it between calls, so one link's number can never land in
// another's text.
#ifndef ZORBIKDF_LINK_OS_ERROR_H
#define ZORBIKDF_LINK_OS_ERROR_H

namespace zdf {

using OsError = long;
constexpr OsError kNoError = 0;

}  // namespace zdf

#endif
