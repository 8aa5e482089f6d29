// Whether a request's Origin is the service itself: the web console's pages,
// loaded from this service, call its API from there.
#ifndef ZDFD_OWN_ORIGIN_H
#define ZDFD_OWN_ORIGIN_H

#include <string>

namespace zdfd {

// True when origin is http(s)://HOST for the request's Host header and that
// host is an IP address or localhost.  A host name is never taken as the
// service's own: a page whose name was made to point at this machine (DNS
// rebinding) names itself in Host as well as in Origin.
bool IsOwnOrigin(const std::string& origin, const std::string& host);

}  // namespace zdfd

#endif
