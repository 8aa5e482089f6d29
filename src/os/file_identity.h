// Which file a path names, so that a program holding a file open can tell
// when the path was removed or made to name another file under it.
#ifndef ZORBIKDF_OS_FILE_IDENTITY_H
#define ZORBIKDF_OS_FILE_IDENTITY_H

#include <cstdint>
#include <string>

namespace zdf {
namespace os {

struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity& other) const { return volume == other.volume && file == other.file; }
  bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// The identity of the file path names now; false with *why set when the path
// names no file (or it cannot be read).
bool IdentityOf(const std::string& path, FileIdentity* out, std::string* why);

}  // namespace os
}  // namespace zdf

#endif
