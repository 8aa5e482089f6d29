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

void CopyCut(const char* text, char* out, std::size_t size) {
  std::size_t length = std::strlen(text);
  if (length > size - 1) length = size - 1;
  std::memcpy(out, text, length);
  out[length] = '\0';
}

}  // namespace

void ReadKeys(Key* keys, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    keys[k].found = false;
    keys[k].value[0] = '\0';
  }
  int fd = OpenFile();
  if (fd < 0) return;
  constexpr std::size_t kMostKeys = 16;
  if (count > kMostKeys) count = kMostKeys;
  KeyFinder finders[kMostKeys];
  for (std::size_t k = 0; k < count; ++k) {
    finders[k] = KeyFinder(keys[k].section, keys[k].key, keys[k].value, sizeof keys[k].value);
  }
  std::size_t missing = count;
  auto feed = [&](const char* line, std::size_t length) {
    for (std::size_t k = 0; k < count; ++k) {
      if (!finders[k].Found() && finders[k].Feed(line, length)) --missing;
    }
  };
  std::size_t remaining = ReadableSize(fd);
  char line[kLineMax];
  std::size_t length = 0;
  char chunk[512];
  while (remaining > 0 && missing > 0) {
    ssize_t n = read(fd, chunk, remaining < sizeof chunk ? remaining : sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    remaining -= static_cast<std::size_t>(n);
    for (ssize_t i = 0; i < n; ++i) {
      char c = chunk[i];
      if (c == '\n') {
        feed(line, length);
        length = 0;
      } else if (length < kLineMax) {
        line[length++] = c;
      }
    }
  }
  if (missing > 0 && length > 0) feed(line, length);
  close(fd);
  for (std::size_t k = 0; k < count; ++k) keys[k].found = finders[k].Found();
}

int IntOf(const Key& key, int defaultValue) {
  if (!key.found || key.value[0] == '\0') return defaultValue;
  char text[kIntTextSize];
  CopyCut(key.value, text, sizeof text);
  return ParseProfileInt(text);
}

std::size_t TextOf(const Key& key, const char* defaultValue, char* out, std::size_t size) {
  if (size == 0) return 0;
  CopyCut(key.found ? key.value : defaultValue, out, size);
  return std::strlen(out);
}

int ReadInt(const char* section, const char* key, int defaultValue) {
  Key k{section, key, {}, false};
  ReadKeys(&k, 1);
  return IntOf(k, defaultValue);
}

std::size_t ReadString(const char* section, const char* key, const char* defaultValue, char* out,
                       std::size_t size) {
  Key k{section, key, {}, false};
  ReadKeys(&k, 1);
  return TextOf(k, defaultValue, out, size);
}

}  // namespace config
}  // namespace zdf
