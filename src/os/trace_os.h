// What the trace file needs of the platform: the wall clock and a file that
// is only ever appended to.  One backend per system (trace_posix.cpp,
// trace_win32.cpp).  Neither changes the application's errno or last-error
// value.
#ifndef ZORBIKDF_OS_TRACE_OS_H
#define ZORBIKDF_OS_TRACE_OS_H

#include <cstddef>
#include <cstdint>

namespace zdf {
namespace trace_os {

using FileHandle = std::intptr_t;
constexpr FileHandle kNoFile = -1;

// Microseconds since 1970-01-01 UTC.
std::int64_t NowMicros();

// Opens path for appending, creating it when missing; kNoFile on failure.
FileHandle OpenForAppend(const char* path);
// Appends all count bytes; false when the file took fewer.
bool Append(FileHandle file, const char* bytes, std::size_t count);
void Close(FileHandle file);

}  // namespace trace_os
}  // namespace zdf

#endif
