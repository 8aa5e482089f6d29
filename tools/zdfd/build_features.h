// What a build of zdfd may be made without, and the one way the
// configuration refuses a key that needs it: the Windows build has no TLS
// (no OpenSSL for MinGW) and no pools (no libpq).
#ifndef ZDFD_BUILD_FEATURES_H
#define ZDFD_BUILD_FEATURES_H

#include <string>

namespace zdfd {

#ifdef ZDFD_TLS
constexpr bool kTlsBuilt = true;
#else
constexpr bool kTlsBuilt = false;
#endif
#ifdef ZDFD_POOLS
constexpr bool kPoolsBuilt = true;
#else
constexpr bool kPoolsBuilt = false;
#endif

enum class Feature { kTls, kPools };

// "KEY: this zdfd was built without ...", naming what the key needs and
// what to do instead.
std::string NotBuilt(const std::string& key, Feature feature);

}  // namespace zdfd

#endif
