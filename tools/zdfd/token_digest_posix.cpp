/*
 * Provides the digest, random bytes and comparison through OpenSSL's libcrypto, with no state kept
 * between calls.
 */
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include "token_digest.h"

namespace zdfd {

static_assert(kSha256Bytes == SHA256_DIGEST_LENGTH);

bool Sha256(const std::string& text, std::string* digest) {
  unsigned char bytes[SHA256_DIGEST_LENGTH];
  if (SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), bytes) == nullptr) return false;
  digest->assign(reinterpret_cast<const char*>(bytes), sizeof bytes);
  return true;
}

bool SecureRandom(unsigned char* out, std::size_t size) { return RAND_bytes(out, static_cast<int>(size)) == 1; }

bool SameDigest(const std::string& a, const std::string& b) {
  // Both sizes are checked first because CRYPTO_memcmp reads kSha256Bytes from each side and would
  // run past the end of a shorter string.
  return a.size() == kSha256Bytes && b.size() == kSha256Bytes && CRYPTO_memcmp(a.data(), b.data(), kSha256Bytes) == 0;
}

}  // namespace zdfd
