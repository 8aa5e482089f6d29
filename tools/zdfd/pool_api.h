// The routes of /v1/pools/{pool}/...: a receipt put on a pool's queue, and
// the pool's receipts read back from it.
#ifndef ZDFD_POOL_API_H
#define ZDFD_POOL_API_H

#include <string>
#include <vector>

#include "pool_service.h"
#include "request.h"

namespace zdfd {

// segments: the path's parts, "v1", "pools", the pool's name, ...; the
// caller may use the pool, and admin says whether it may resolve.
Reply RoutePools(Pools& pools, const Request& request, const std::vector<std::string>& segments, bool admin);

}  // namespace zdfd

#endif
