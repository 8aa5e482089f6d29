// The configuration file "ZORBIKDF.INI", read afresh (once) at every open of a
// link.
// One backend per system: the private-profile functions on Windows, a small
// reader of the same file format elsewhere.  A missing, unreadable or
// malformed file gives the defaults.
#ifndef ZORBIKDF_OS_CONFIG_H
#define ZORBIKDF_OS_CONFIG_H

#include <cstddef>

namespace zdf {
namespace config {

constexpr const char kFileName[] = "ZORBIKDF.INI";

// The longest value of a key kept, with its terminating zero, and the part
// of it an integer is read from (as GetPrivateProfileIntA is given it).
constexpr std::size_t kValueSize = 256;
constexpr std::size_t kIntTextSize = 32;

// One key asked of the file, and its text as found.
struct Key {
  const char* section;
  const char* key;
  char value[kValueSize];
  bool found;
};

// Looks every one of keys up in one reading of the file, so that opening a
// port reads it once however many keys it needs.  (On Windows the system's
// profile functions keep the file and are asked key by key by IntOf and
// TextOf.)
void ReadKeys(Key* keys, std::size_t count);
// A key of ReadKeys as ReadInt and ReadString give it.
int IntOf(const Key& key, int defaultValue);
std::size_t TextOf(const Key& key, const char* defaultValue, char* out, std::size_t size);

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
