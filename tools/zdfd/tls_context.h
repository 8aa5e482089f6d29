// The service's TLS side: a server context made from the configured
// certificate and key, refusing anything older than TLS 1.2.
#ifndef ZDFD_TLS_CONTEXT_H
#define ZDFD_TLS_CONTEXT_H

#include <memory>
#include <string>

#ifdef ZDFD_TLS
#include <boost/asio/ssl/context.hpp>
#endif

namespace zdfd {

#ifdef ZDFD_TLS
using TlsContext = boost::asio::ssl::context;
#else
// A build without OpenSSL never has one: MakeTlsContext refuses every pair.
class TlsContext {
 public:
  TlsContext() = delete;
};
#endif

// Which of the two files a failure is about, so that --check-config can name
// the line of the key that is wrong.
enum class TlsFault { kNone, kCertificate, kKey };

struct TlsProblem {
  TlsFault fault = TlsFault::kNone;
  std::string message;
};

// The context for certificatePath (PEM, the chain after the certificate) and
// keyPath (PEM); null with the problem when a file cannot be read or the key
// is not the certificate's.
std::unique_ptr<TlsContext> MakeTlsContext(const std::string& certificatePath, const std::string& keyPath,
                                           TlsProblem* problem);

}  // namespace zdfd

#endif
