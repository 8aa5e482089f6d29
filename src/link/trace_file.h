// The legacy face's frame trace: the file that the key "TraceFile" of the
// configuration file names, opened when a link is opened and closed when it
// is closed.  Each event is one line:
//
//   2026-12-22T19:08:03.123456Z W 7 "\x1bP0#s\x1b\\" 1B 50 30 23 73 1B 5C
//
// the UTC time, W for a block written or R for a byte read, the count, the
// bytes as escaped text (\\, \", \r, \n, \t, \xNN for the other bytes outside
// 0x20..0x7E) and the bytes in hex.  Lines are composed in a fixed buffer
// and appended piece by piece: no allocation, whatever the block's size.
#ifndef ZORBIKDF_LINK_TRACE_FILE_H
#define ZORBIKDF_LINK_TRACE_FILE_H

#include <cstddef>
#include <cstdint>

#include "link/trace.h"
#include "os/trace_os.h"

namespace zdf {

class TraceFile {
 public:
  TraceFile() = default;
  ~TraceFile() { Close(); }
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  // Opens path for appending (closing a file open before); an empty path or a
  // file that cannot be opened leaves the trace off.  Nothing else notices.
  void Open(const char* path);
  void Close();
  bool IsOpen() const { return file_ != trace_os::kNoFile; }

  void Record(TraceDirection direction, std::int64_t microsecondsSinceEpoch, const std::uint8_t* bytes,
              std::size_t count);

 private:
  trace_os::FileHandle file_ = trace_os::kNoFile;
};

// The time as "YYYY-MM-DDTHH:MM:SS.uuuuuuZ" (28 bytes with the zero) in out.
void FormatTraceTime(std::int64_t microsecondsSinceEpoch, char* out, std::size_t size);

}  // namespace zdf

#endif
