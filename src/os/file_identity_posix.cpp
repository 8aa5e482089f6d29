/*
 * Takes the device and inode numbers from stat, which follows symbolic links, so a link and its
 * target give the same identity.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "os/file_identity.h"

namespace zdf {
namespace os {

bool IdentityOf(const std::string& path, FileIdentity* out, std::string* why) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    *why = std::strerror(errno);
    return false;
  }
  out->volume = static_cast<std::uint64_t>(st.st_dev);
  out->file = static_cast<std::uint64_t>(st.st_ino);
  return true;
}

}  // namespace os
}  // namespace zdf
