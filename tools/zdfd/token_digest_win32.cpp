/*
 * Provides the digest, random bytes and comparison through Windows CNG; handles are opened and
 * closed within a single Sha256 call.
 */
#include <windows.h>
#include <bcrypt.h>

#include "token_digest.h"

namespace zdfd {

bool Sha256(const std::string& text, std::string* digest) {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) return false;
  BCRYPT_HASH_HANDLE hash = nullptr;
  unsigned char bytes[kSha256Bytes];
  // The chain stops at the first step that fails, but the cleanup below runs either way, so no
  // handle leaks.
  bool done = BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0)) &&
              BCRYPT_SUCCESS(BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(text.data())),
                                            static_cast<ULONG>(text.size()), 0)) &&
              BCRYPT_SUCCESS(BCryptFinishHash(hash, bytes, sizeof bytes, 0));
  // The handle is still null when BCryptCreateHash failed; otherwise the hash goes before the
  // provider it was created from.
  if (hash != nullptr) BCryptDestroyHash(hash);
  BCryptCloseAlgorithmProvider(algorithm, 0);
  if (done) digest->assign(reinterpret_cast<const char*>(bytes), sizeof bytes);
  return done;
}

bool SecureRandom(unsigned char* out, std::size_t size) {
  return BCRYPT_SUCCESS(BCryptGenRandom(nullptr, out, static_cast<ULONG>(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

// CNG has no comparison of its own: every byte is looked at, through a
// volatile sum the compiler cannot cut short.
bool SameDigest(const std::string& a, const std::string& b) {
  if (a.size() != kSha256Bytes || b.size() != kSha256Bytes) return false;
  volatile unsigned char difference = 0;
  // Bits are only ever added: 0x61 against 0x63 leaves 0x02, which later equal bytes cannot clear.
  for (std::size_t i = 0; i < kSha256Bytes; ++i)
    difference = difference | static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace zdfd
