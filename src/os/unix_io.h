// Small pieces the POSIX backends share: one monotonic clock for deadlines, a
// poll on one descriptor against a deadline, and keeping descriptors off the
// standard streams.  Used only by *_posix.cpp files.
#ifndef ZORBIKDF_OS_UNIX_IO_H
#define ZORBIKDF_OS_UNIX_IO_H

#include <cstdint>

namespace zdf {
namespace unix_io {

// Milliseconds on the monotonic clock.
std::uint64_t NowMs();

// Waits for events on fd until deadline (a NowMs() value), EINTR retried.
// 1: ready, with *revents set; 0: the deadline passed; -1: poll failed (errno).
int PollUntil(int fd, short events, std::uint64_t deadline, short* revents);

// A freshly opened descriptor, moved to 3 or above if it landed on a
// standard stream (which a handle must never name).  Returns the descriptor
// to use, or -1 with errno set (fd is closed then).
int KeepOffStandardStreams(int fd);

}  // namespace unix_io
}  // namespace zdf

#endif
