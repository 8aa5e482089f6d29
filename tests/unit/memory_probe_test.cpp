// The readability probe that guards the extended shift report's lists.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "core/memory_probe.h"

namespace {

TEST(MemoryProbe, TellsReadableFromUnreadableAndLeavesErrnoAlone) {
  const long page = sysconf(_SC_PAGESIZE);
  // One readable page followed by one the process may not touch.
  void* area = mmap(nullptr, static_cast<std::size_t>(2 * page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                    -1, 0);
  ASSERT_NE(area, MAP_FAILED);
  char* first = static_cast<char*>(area);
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
    errno = 1234;
    EXPECT_EQ(zdf::IsReadable(c.data, c.count), c.readable) << c.data << " + " << c.count;
    EXPECT_EQ(errno, 1234);
  }
  munmap(area, static_cast<std::size_t>(2 * page));
}

}  // namespace
