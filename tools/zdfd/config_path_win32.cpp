// Windows takes either slash, a drive letter (C:\zdfd\receipts.db) and a
// share (\\server\kasa\receipts.db); the names stay as the bytes they came
// in, with no conversion that a non-ASCII name could fail.
#include <cctype>

#include "config_path.h"

namespace zdfd {
namespace {

bool IsSlash(char c) { return c == '/' || c == '\\'; }

bool HasDrive(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

}  // namespace

std::string BesideConfig(const std::string& configFile, const std::string& path) {
  if (path.empty() || IsSlash(path.front()) || HasDrive(path)) return path;
  std::size_t slash = configFile.find_last_of("/\\");
  if (slash != std::string::npos) return configFile.substr(0, slash + 1) + path;
  return HasDrive(configFile) ? configFile.substr(0, 2) + path : path;
}

}  // namespace zdfd
