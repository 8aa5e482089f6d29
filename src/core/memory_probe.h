// Whether a range of the caller's memory can be read, found out without
// touching it.  One backend per system (memory_probe_posix.cpp,
// memory_probe_win32.cpp).  Only the extended shift report uses it, for the
// amount lists an application hands over as bare pointers.
#ifndef ZORBIKDF_CORE_MEMORY_PROBE_H
#define ZORBIKDF_CORE_MEMORY_PROBE_H

#include <cstddef>

namespace zdf {

// true when all count bytes from data on can be read.  A null data is never
// readable.  When the system cannot tell, the answer is false: refusing a
// call is safe, reading what may fault is not.  Meant for small ranges (up
// to 512 bytes, the least atomic pipe write POSIX grants).
bool IsReadable(const void* data, std::size_t count);

}  // namespace zdf

#endif
