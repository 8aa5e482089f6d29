/*
 * Joins a relative path to the configuration file's folder by text alone, without asking the file
 * system.
 */
#include "config_path.h"

namespace zdfd {

std::string BesideConfig(const std::string& configFile, const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  // The slash is kept: "/etc/zdfd.toml" and "tokens" give "/etc/tokens".
  std::size_t slash = configFile.rfind('/');
  return slash == std::string::npos ? path : configFile.substr(0, slash + 1) + path;
}

}  // namespace zdfd
