// The configuration file on Windows, read by the system's private-profile
// functions: the file the environment variable ZORBIKDF_INI names when it is
// set and not empty (relative to the current directory, as a user means a
// relative name); else "ZORBIKDF.INI" in the Windows directory, where the
// private-profile functions look for a name without a directory.
#include <windows.h>

#include "os/config.h"

namespace zdf {
namespace config {
namespace {

constexpr char kFileVariable[] = "ZORBIKDF_INI";
constexpr DWORD kPathMax = 1024;

// The file to read, in place: the variable's file as a full path, or the
// default name.  A name too long to hold is still the only file looked at:
// falling back to another would hide it behind settings nobody meant, so
// it gives the defaults, as an unreadable file does (path is null).
struct FileName {
  FileName() {
    char named[kPathMax];
    DWORD length = GetEnvironmentVariableA(kFileVariable, named, kPathMax);
    if (length == 0) {
      path = kFileName;
      return;
    }
    DWORD full = length < kPathMax ? GetFullPathNameA(named, kPathMax, buffer, nullptr) : 0;
    path = full > 0 && full < kPathMax ? buffer : nullptr;
  }
  char buffer[kPathMax];
  const char* path;
};

}  // namespace

void ReadKeys(Key* keys, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) keys[k].found = false;
}

int IntOf(const Key& key, int defaultValue) { return ReadInt(key.section, key.key, defaultValue); }

std::size_t TextOf(const Key& key, const char* defaultValue, char* out, std::size_t size) {
  return ReadString(key.section, key.key, defaultValue, out, size);
}

int ReadInt(const char* section, const char* key, int defaultValue) {
  FileName file;
  if (file.path == nullptr) return defaultValue;
  return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, file.path));
}

std::size_t ReadString(const char* section, const char* key, const char* defaultValue, char* out,
                       std::size_t size) {
  FileName file;
  if (file.path == nullptr) {
    if (size == 0) return 0;
    lstrcpynA(out, defaultValue, static_cast<int>(size));
    return static_cast<std::size_t>(lstrlenA(out));
  }
  return GetPrivateProfileStringA(section, key, defaultValue, out, static_cast<DWORD>(size), file.path);
}

}  // namespace config
}  // namespace zdf
