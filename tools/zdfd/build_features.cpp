/*
 * Words the refusal of a configuration key whose feature was left out of the build, starting with
 * the key so the operator can find it.
 */
#include "build_features.h"

namespace zdfd {

std::string NotBuilt(const std::string& key, Feature feature) {
  switch (feature) {
    case Feature::kTls:
      return key + ": this zdfd was built without TLS (OpenSSL): serve HTTP on the loopback, or put a TLS proxy "
                   "in front of it";
    case Feature::kPools:
      return key + ": this zdfd was built without PostgreSQL (libpq), where a pool's queue lives";
  }
  return key;
}

}  // namespace zdfd
