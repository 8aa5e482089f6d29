// Copying out ranges of the caller's memory only when every byte of them can
// be read, found out without touching them.  One backend per system
// (memory_probe_posix.cpp, memory_probe_win32.cpp).  Only the extended shift
// report uses it, for the amount lists an application hands over as bare
// pointers.
#ifndef ZORBIKDF_OS_MEMORY_PROBE_H
#define ZORBIKDF_OS_MEMORY_PROBE_H

#include <cstddef>

namespace zdf {

struct MemoryRange {
  const void* from;
  void* to;
  std::size_t count;
};

// Copies every range's count bytes from from to to; true when all of them
// could be read.  On false the targets hold nothing to rely on.  A null from
// is never readable; when the system cannot tell, the answer is false:
// refusing a call is safe, reading what may fault is not.  Meant for a few
// small ranges (up to 512 bytes each); the application's errno is kept.
bool CopyReadable(const MemoryRange* ranges, std::size_t count);

}  // namespace zdf

#endif
