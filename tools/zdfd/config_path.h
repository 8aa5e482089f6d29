// A file named in the configuration, by the platform's rules of what is
// absolute: a relative name is taken from the configuration file's folder.
#ifndef ZDFD_CONFIG_PATH_H
#define ZDFD_CONFIG_PATH_H

#include <string>

namespace zdfd {

// path as it is when absolute (or empty), else beside configFile.
std::string BesideConfig(const std::string& configFile, const std::string& path);

}  // namespace zdfd

#endif
