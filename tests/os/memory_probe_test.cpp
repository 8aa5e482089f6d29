// The readability probe that guards the extended shift report's lists.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "os/memory_probe.h"

namespace {

// The bytes sit against a page made unreadable, so a read even one byte too long must be reported
// by the probe instead of succeeding by chance.
TEST(MemoryProbe, CopiesOnlyWhatCanAllBeReadAndLeavesErrnoAlone) {
  const long page = sysconf(_SC_PAGESIZE);
  // One readable page followed by one the process may not touch.
  void* area = mmap(nullptr, static_cast<std::size_t>(2 * page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                    -1, 0);
  ASSERT_NE(area, MAP_FAILED);
  char* first = static_cast<char*>(area);
  // The pattern repeats only after 256 bytes, so a copy taken from a slightly wrong offset fails
  // the comparison below.
  for (long i = 0; i < page; ++i) first[i] = static_cast<char>(i * 7);
  ASSERT_EQ(mprotect(first + page, static_cast<std::size_t>(page), PROT_NONE), 0);

  struct Case {
    const void* data;
    std::size_t count;
    bool readable;
  };
  const Case cases[] = {
      {first, 28, true},
      {first + page - 28, 28, true},
      {first + page - 4, 28, false},  // runs into the guard page
      {first + page, 28, false},
      {nullptr, 28, false},
      {first + page, 0, true},  // nothing to read
  };
  for (const Case& c : cases) {
    char copy[28];
    std::memset(copy, 0, sizeof copy);
    zdf::MemoryRange range{c.data, copy, c.count};
    // Set directly before the call, since the assertions in between may change errno. Refused
    // ranges must leave it as untouched as copied ones.
    errno = 1234;
    EXPECT_EQ(zdf::CopyReadable(&range, 1), c.readable) << c.data << " + " << c.count;
    EXPECT_EQ(errno, 1234);
    if (c.readable) {
      EXPECT_EQ(std::memcmp(copy, c.data, c.count), 0) << c.data;
    }
  }

  // Several ranges at once: all of them, or none counts.
  char a[32];
  char b[16];
  char c[16];
  const zdf::MemoryRange good[] = {{first, a, sizeof a}, {first + 100, b, sizeof b}, {first + page - 16, c, sizeof c}};
  EXPECT_TRUE(zdf::CopyReadable(good, 3));
  EXPECT_EQ(std::memcmp(a, first, sizeof a), 0);
  EXPECT_EQ(std::memcmp(b, first + 100, sizeof b), 0);
  EXPECT_EQ(std::memcmp(c, first + page - 16, sizeof c), 0);
  // The second range has 8 readable bytes of the 16 it asks for. Its readable neighbours don't
  // rescue the call.
  const zdf::MemoryRange secondBad[] = {{first, a, sizeof a}, {first + page - 8, b, sizeof b}, {first, c, sizeof c}};
  EXPECT_FALSE(zdf::CopyReadable(secondBad, 3));
  // A null address is refused even with a count of zero, whereas the table above accepts zero
  // bytes at the untouchable page.
  const zdf::MemoryRange lastNull[] = {{first, a, sizeof a}, {first, b, sizeof b}, {nullptr, c, 0}};
  EXPECT_FALSE(zdf::CopyReadable(lastNull, 3));
  munmap(area, static_cast<std::size_t>(2 * page));
}

}  // namespace
