#include "tls_context.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace zdfd {
namespace {

// OpenSSL's own reason tells an operator more than the error code's text
// ("no start line", "key values mismatch").
std::string Reason(const boost::system::error_code& ec) {
  unsigned long code = ERR_peek_last_error();
  ERR_clear_error();
  if (code == 0) return ec.message();
  const char* reason = ERR_reason_error_string(code);
  return reason != nullptr ? reason : ec.message();
}

}  // namespace

std::unique_ptr<TlsContext> MakeTlsContext(const std::string& certificatePath, const std::string& keyPath,
                                           TlsProblem* problem) {
  namespace ssl = boost::asio::ssl;
  auto context = std::make_unique<ssl::context>(ssl::context::tls_server);
  ERR_clear_error();
  SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
  context->set_options(ssl::context::default_workarounds | ssl::context::no_compression |
                       ssl::context::single_dh_use);
  boost::system::error_code ec;
  // The key goes first: loaded after the certificate, a key of another pair
  // fails with OpenSSL's terse reason; loaded before, the certificate drops
  // it and the check below tells the mismatch in words.
  context->use_private_key_file(keyPath, ssl::context::pem, ec);
  if (ec) {
    *problem = {TlsFault::kKey, "tls_key " + keyPath + " cannot be used: " + Reason(ec)};
    return nullptr;
  }
  context->use_certificate_chain_file(certificatePath, ec);
  if (ec) {
    *problem = {TlsFault::kCertificate, "tls_certificate " + certificatePath + " cannot be used: " + Reason(ec)};
    return nullptr;
  }
  if (SSL_CTX_check_private_key(context->native_handle()) != 1) {
    ERR_clear_error();
    *problem = {TlsFault::kKey, "tls_key " + keyPath + " is not the key of the certificate " + certificatePath};
    return nullptr;
  }
  return context;
}

}  // namespace zdfd
