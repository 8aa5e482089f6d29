// The private-profile file format, read the way the Win32 profile functions
// read it: sections in square brackets and key=value lines, names matched
// without regard to case, blanks around names and values ignored, the first
// matching section and key winning.  Pure code, fed one line at a time, so the
// POSIX backend can stream the file through a fixed buffer.
#ifndef ZORBIKDF_OS_CONFIG_INI_H
#define ZORBIKDF_OS_CONFIG_INI_H

#include <cstddef>

namespace zdf {
namespace config {

class KeyFinder {
 public:
  KeyFinder(const char* section, const char* key, char* value, std::size_t valueSize);
  // Looks for nothing until assigned one that does.
  KeyFinder() : KeyFinder("", "", nullptr, 0) {}

  // Offers one line without its line end.  Returns true once the key is found.
  bool Feed(const char* line, std::size_t length);
  bool Found() const { return found_; }

 private:
  const char* section_;
  const char* key_;
  char* value_;
  std::size_t valueSize_;
  bool inSection_ = false;
  bool sectionSeen_ = false;
  bool found_ = false;
};

// The integer in text as GetPrivateProfileIntA converts it: blanks skipped, an
// optional sign, a 0x, 0o or 0b prefix for another base, digits up to the
// first that does not belong, wrapped to 32 bits.  No digits give 0.
int ParseProfileInt(const char* text);

}  // namespace config
}  // namespace zdf

#endif
