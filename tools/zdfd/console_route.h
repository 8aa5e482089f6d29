// The web console at / and /console/...: static files that need no token
// (the pages ask for one and send it with every API call they make).
#ifndef ZDFD_CONSOLE_ROUTE_H
#define ZDFD_CONSOLE_ROUTE_H

#include "request.h"

namespace zdfd {

bool IsConsolePath(const std::string& path);
Reply ConsoleFile(const Request& request);

}  // namespace zdfd

#endif
