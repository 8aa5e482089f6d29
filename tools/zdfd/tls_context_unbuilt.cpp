// The TLS side of a build without OpenSSL (Windows): the configuration
// already refuses a certificate; the listener refuses it again here.
#include "build_features.h"
#include "tls_context.h"

namespace zdfd {

std::unique_ptr<TlsContext> MakeTlsContext(const std::string&, const std::string&, TlsProblem* problem) {
  *problem = {TlsFault::kCertificate, NotBuilt("tls_certificate", Feature::kTls)};
  return nullptr;
}

}  // namespace zdfd
