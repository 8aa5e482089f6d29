// The configuration file "ZORBIKDF.INI", read afresh at every open of a link.
// One backend per system: the private-profile functions on Windows, a small
// reader of the same file format elsewhere.  A missing, unreadable or
// malformed file gives the defaults.
#ifndef ZORBIKDF_OS_CONFIG_H
#define ZORBIKDF_OS_CONFIG_H

#include <cstddef>

namespace zdf {
namespace config {

constexpr const char kFileName[] = "ZORBIKDF.INI";

// The integer value of key in section, read as GetPrivateProfileIntA reads it,
// or defaultValue when the file, the section or the key is absent.
int ReadInt(const char* section, const char* key, int defaultValue);

// Copies the text of key (or defaultValue) into out, cut to size - 1 bytes and
// zero-terminated.  Returns the number of bytes copied.
std::size_t ReadString(const char* section, const char* key, const char* defaultValue, char* out,
                       std::size_t size);

}  // namespace config
}  // namespace zdf

#endif
