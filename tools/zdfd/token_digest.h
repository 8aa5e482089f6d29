// What the bearer tokens need of cryptography, from the platform's own
// provider: OpenSSL on POSIX, the system's CNG (bcrypt.dll) on Windows.
#ifndef ZDFD_TOKEN_DIGEST_H
#define ZDFD_TOKEN_DIGEST_H

#include <cstddef>
#include <string>

namespace zdfd {

constexpr std::size_t kSha256Bytes = 32;

// The SHA-256 of text, kSha256Bytes raw bytes; false when the provider
// fails.
bool Sha256(const std::string& text, std::string* digest);

// Fills out with size bytes from the system's cryptographic random source;
// false when it gives none.
bool SecureRandom(unsigned char* out, std::size_t size);

// Whether a and b, kSha256Bytes each, are the same, in a time that does not
// depend on where they differ.
bool SameDigest(const std::string& a, const std::string& b);

}  // namespace zdfd

#endif
