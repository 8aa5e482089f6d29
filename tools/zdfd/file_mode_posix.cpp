/*
 * Appends text to a file and reports success only after the data has been flushed to disk and the
 * descriptor closed.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_mode.h"

namespace zdfd {

bool AppendPrivate(const std::string& path, const std::string& text, std::string* error) {
  // The mode given here applies only when the file is created, so an existing file needs the
  // fchmod below.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  // A file made by hand, readable by others, is narrowed too: it holds
  // what lets anyone print.
  if (::fchmod(fd, 0600) != 0) {
    *error = path + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  std::size_t done = 0;
  // write may take only part: if 6 of 10 bytes go out, the next pass sends the other 4.
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = path + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace zdfd
