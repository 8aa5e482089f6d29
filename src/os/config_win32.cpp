// The configuration file on Windows, read by the system's private-profile
// functions (which look for a file named without a directory in the Windows
// directory).
#include <windows.h>

#include "os/config.h"

namespace zdf {
namespace config {

void ReadKeys(Key* keys, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) keys[k].found = false;
}

int IntOf(const Key& key, int defaultValue) { return ReadInt(key.section, key.key, defaultValue); }

std::size_t TextOf(const Key& key, const char* defaultValue, char* out, std::size_t size) {
  return ReadString(key.section, key.key, defaultValue, out, size);
}

int ReadInt(const char* section, const char* key, int defaultValue) {
  return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, kFileName));
}

std::size_t ReadString(const char* section, const char* key, const char* defaultValue, char* out,
                       std::size_t size) {
  return GetPrivateProfileStringA(section, key, defaultValue, out, static_cast<DWORD>(size), kFileName);
}

}  // namespace config
}  // namespace zdf
