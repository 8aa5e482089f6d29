// The configuration file on Windows, read by the system's private-profile
// functions (which look for a file named without a directory in the Windows
// directory).
#include <windows.h>

#include "os/config.h"

namespace zdf {
namespace config {

int ReadInt(const char* section, const char* key, int defaultValue) {
  return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, kFileName));
}

std::size_t ReadString(const char* section, const char* key, const char* defaultValue, char* out,
                       std::size_t size) {
  return GetPrivateProfileStringA(section, key, defaultValue, out, static_cast<DWORD>(size), kFileName);
}

}  // namespace config
}  // namespace zdf
