// The configuration file on POSIX systems: the file the environment variable
// ZORBIKDF_INI names when it is set and not empty; else "ZORBIKDF.INI" in the
// current working directory, else /etc/ZORBIKDF.INI.  Streamed through a
// fixed buffer; lines longer than the buffer are cut there.  Only a regular
// file is read, and no further than the size it had when it was opened: a
// named pipe or a device in its place would otherwise block the open or
// never end.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "os/config.h"
#include "os/config_ini.h"

namespace zdf {
namespace config {
namespace {

constexpr std::size_t kLineMax = 1024;

constexpr char kFileVariable[] = "ZORBIKDF_INI";

int OpenPlace(const char* place) {
  int fd;
  // Not blocking, so that opening a named pipe without a writer returns.
  do {
    fd = open(place, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The bytes to read of an open place: its size when it is a regular file,
// else none, so that it gives the defaults as an unreadable file does.
std::size_t ReadableSize(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return 0;
  return static_cast<std::size_t>(st.st_size);
}

int OpenFile() {
  // A file named by the environment is the only one looked at: falling back
  // to another would hide a mistyped name behind settings nobody meant.
  const char* named = std::getenv(kFileVariable);
  if (named != nullptr && named[0] != '\0') return OpenPlace(named);
  static const char* const kPlaces[] = {kFileName, "/etc/ZORBIKDF.INI"};
  for (const char* place : kPlaces) {
    int fd = OpenPlace(place);
    if (fd >= 0) return fd;
  }
  return -1;
}

// Looks the key up; true when found, with its value in value.
bool Lookup(const char* section, const char* key, char* value, std::size_t size) {
  int fd = OpenFile();
  if (fd < 0) return false;
  KeyFinder finder(section, key, value, size);
  std::size_t remaining = ReadableSize(fd);
  char line[kLineMax];
  std::size_t length = 0;
  char chunk[512];
  while (remaining > 0) {
    ssize_t n = read(fd, chunk, remaining < sizeof chunk ? remaining : sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    remaining -= static_cast<std::size_t>(n);
    for (ssize_t i = 0; i < n; ++i) {
      char c = chunk[i];
      if (c == '\n') {
        finder.Feed(line, length);
        length = 0;
      } else if (length < kLineMax) {
        line[length++] = c;
      }
    }
    if (finder.Found()) break;
  }
  if (!finder.Found() && length > 0) finder.Feed(line, length);
  close(fd);
  return finder.Found();
}

}  // namespace

int ReadInt(const char* section, const char* key, int defaultValue) {
  char value[32];
  if (!Lookup(section, key, value, sizeof value) || value[0] == '\0') return defaultValue;
  return ParseProfileInt(value);
}

std::size_t ReadString(const char* section, const char* key, const char* defaultValue, char* out,
                       std::size_t size) {
  if (size == 0) return 0;
  if (!Lookup(section, key, out, size)) {
    std::size_t length = std::strlen(defaultValue);
    if (length > size - 1) length = size - 1;
    std::memcpy(out, defaultValue, length);
    out[length] = '\0';
  }
  return std::strlen(out);
}

}  // namespace config
}  // namespace zdf
