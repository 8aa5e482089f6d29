// An output buffer of exactly its documented size, with guard bytes on both
// sides that AddressSanitizer watches (any access to them is reported at
// once) and that keep a pattern, checked afterwards, should a write slip past
// the sanitizer.
#ifndef ZORBIKDF_FUZZ_GUARDED_H
#define ZORBIKDF_FUZZ_GUARDED_H

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/check.h"

namespace zdf_fuzz {

template <typename T>
class Guarded {
 public:
  static constexpr std::size_t kGuard = 32;
  static constexpr unsigned char kPattern = 0xA5;

  // count elements, each starting as fill.
  explicit Guarded(std::size_t count, T fill = T{}) : count_(count), bytes_(kGuard * 2 + count * sizeof(T)) {
    std::memset(bytes_.data(), kPattern, bytes_.size());
    for (std::size_t i = 0; i < count_; ++i) std::memcpy(bytes_.data() + kGuard + i * sizeof(T), &fill, sizeof(T));
    ASAN_POISON_MEMORY_REGION(bytes_.data(), kGuard);
    ASAN_POISON_MEMORY_REGION(bytes_.data() + kGuard + count_ * sizeof(T), kGuard);
  }
  ~Guarded() { ASAN_UNPOISON_MEMORY_REGION(bytes_.data(), bytes_.size()); }
  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;

  T* get() { return reinterpret_cast<T*>(bytes_.data() + kGuard); }
  T& operator[](std::size_t i) { return get()[i]; }
  std::size_t size() const { return count_; }

  // Aborts when a guard byte changed.
  void CheckGuards(const char* what) {
    ASAN_UNPOISON_MEMORY_REGION(bytes_.data(), bytes_.size());
    for (std::size_t i = 0; i < kGuard; ++i) {
      FUZZ_CHECK(bytes_[i] == kPattern, "%s: byte %zu before the buffer was written", what, kGuard - i);
      FUZZ_CHECK(bytes_[kGuard + count_ * sizeof(T) + i] == kPattern, "%s: byte %zu past the buffer was written",
                 what, i);
    }
    ASAN_POISON_MEMORY_REGION(bytes_.data(), kGuard);
    ASAN_POISON_MEMORY_REGION(bytes_.data() + kGuard + count_ * sizeof(T), kGuard);
  }

 private:
  std::size_t count_;
  std::vector<unsigned char> bytes_;
};

}  // namespace zdf_fuzz

#endif
