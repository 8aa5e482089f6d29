/*
 * Supplies wall-clock time and appends bytes to a descriptor through plain system calls, putting
 * errno back after each file operation.
 */
#include <errno.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include "os/trace_os.h"
#include "os/unix_io.h"

namespace zdf {
namespace trace_os {

std::int64_t NowMicros() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  // Nanoseconds are cut, not rounded: 5 s and 2999 ns give 5000002.
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

FileHandle OpenForAppend(const char* path) {
  const int savedErrno = errno;
  int fd;
  do {
    // O_APPEND makes the system place each write at the file's current end.
    fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) fd = unix_io::KeepOffStandardStreams(fd);
  errno = savedErrno;
  return fd >= 0 ? fd : kNoFile;
}

bool Append(FileHandle file, const char* bytes, std::size_t count) {
  const int savedErrno = errno;
  bool whole = true;
  // A write may take only part: if 60 of 100 bytes go, the next round offers the other 40.
  while (count > 0) {
    ssize_t n = write(static_cast<int>(file), bytes, count);
    if (n < 0 && errno == EINTR) continue;
    // Zero also ends the loop, which could otherwise spin without progress.
    if (n <= 0) {
      whole = false;
      break;
    }
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  errno = savedErrno;
  return whole;
}

void Close(FileHandle file) {
  const int savedErrno = errno;
  // Never retried: after EINTR the descriptor is already gone on Linux.
  close(static_cast<int>(file));
  errno = savedErrno;
}

}  // namespace trace_os
}  // namespace zdf
