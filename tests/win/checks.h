// The checks of the Windows test programs, which run under wine without a
// test framework: each check counts, a failure says what it was, and the
// closing line is the plain "N passed, N failed".
#ifndef ZORBIKDF_TESTS_WIN_CHECKS_H
#define ZORBIKDF_TESTS_WIN_CHECKS_H

#include <cstdio>
#include <cstring>

namespace zdf_win_test {

inline int passed = 0;
inline int failed = 0;

inline void Expect(long got, long want, const char* what) {
  if (got == want) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAILED: %s: got %ld (0x%lX), want %ld\n", what, got, got, want);
  }
}

inline void ExpectText(const char* got, const char* want, const char* what) {
  if (std::strcmp(got, want) == 0) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAILED: %s: got \"%s\", want \"%s\"\n", what, got, want);
  }
}

// Prints the closing line; the program's exit status.
inline int Report() {
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}

}  // namespace zdf_win_test

#endif
