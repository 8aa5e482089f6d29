// The frame trace of a link: every block the library writes, as far as it
// went out, and every reply byte it reads, handed to a plain function the
// caller chose.  Off unless set; then it costs one test per operation.
#ifndef ZORBIKDF_LINK_TRACE_H
#define ZORBIKDF_LINK_TRACE_H

#include <cstddef>
#include <cstdint>

namespace zdf {

enum class TraceDirection { kWritten, kRead };

// Called on the thread that uses the link, with the caller's context, the
// direction, the wall-clock time in microseconds since 1970-01-01 UTC, and
// the bytes (valid for the call only).  It must not use the link.
using TraceHook = void (*)(void* context, TraceDirection direction, std::int64_t microsecondsSinceEpoch,
                           const std::uint8_t* bytes, std::size_t count);

}  // namespace zdf

#endif
