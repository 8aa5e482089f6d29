// Files only the service's own user may read: the token file.
#ifndef ZDFD_FILE_MODE_H
#define ZDFD_FILE_MODE_H

#include <string>

namespace zdfd {

// Appends text to path, creating it (or narrowing it to) readable by its
// owner only.
bool AppendPrivate(const std::string& path, const std::string& text, std::string* error);

}  // namespace zdfd

#endif
