// The web console's files, built into the service (console_assets.cpp is
// generated from console/web by console/embed.cmake), so that the console
// is there wherever zdfd runs, with no install path to find and no network.
#ifndef ZDFD_CONSOLE_ASSETS_H
#define ZDFD_CONSOLE_ASSETS_H

#include <cstddef>
#include <string>

namespace zdfd {

struct ConsoleAsset {
  const char* path;  // below /console/, e.g. "js/app.js"
  const char* contentType;
  const unsigned char* data;
  std::size_t size;
};

// The file at path, or nullptr.
const ConsoleAsset* FindConsoleAsset(const std::string& path);

}  // namespace zdfd

#endif
