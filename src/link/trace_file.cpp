/*
 * Turns each traced block into one line of text and appends it to a file that stays open between
 * events. Record makes the time stamp with FormatTraceTime, then passes head, escaped text and hex
 * through a LineWriter, whose destructor appends whatever is still buffered. The open handle is
 * the only state kept from one event to the next, and without one Record returns at once.
 */
#include "link/trace_file.h"

#include <cstdio>
#include <cstring>

#include "text/escaped_byte.h"

namespace zdf {
namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";

// Composes one line in a fixed buffer and appends it to the file whenever
// the buffer fills, so that a block of any size needs no more room.
class LineWriter {
 public:
  explicit LineWriter(trace_os::FileHandle file) : file_(file) {}
  ~LineWriter() { Flush(); }

  void Put(const char* text, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) Put(text[i]);
  }
  void Put(char c) {
    // Flushing before the store keeps used_ within the buffer. A line longer than 512 bytes
    // therefore reaches the file in several appends.
    if (used_ == sizeof buffer_) Flush();
    buffer_[used_++] = c;
  }
  void Flush() {
    if (used_ > 0) trace_os::Append(file_, buffer_, used_);
    used_ = 0;
  }

 private:
  trace_os::FileHandle file_;
  char buffer_[512];
  std::size_t used_ = 0;
};

void PutEscaped(LineWriter& line, std::uint8_t byte) {
  char cell[kEscapedByteMax];
  line.Put(cell, EscapeByte(byte, EscapeStyle::kTraceFile, cell));
}

// The proleptic Gregorian date of a day count from 1970-01-01.
void CivilFromDays(std::int64_t days, std::int64_t* year, unsigned* month, unsigned* day) {
  // Day 0 becomes 0000-03-01. With years starting in March, the leap day comes last and shifts no
  // other month.
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Day 0 gives year 369 of era 4, dayOfYear 306 and monthIndex 10, which is January; the year
  // then goes up by one to 1970.
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  *day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  *month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  *year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (*month <= 2 ? 1 : 0);
}

std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
  std::int64_t q = value / divisor;
  // Division truncates toward zero, so times before 1970 need the step down: -1 microsecond is day
  // -1, leaving 23:59:59.999999 within that day.
  return (value % divisor != 0 && value < 0) ? q - 1 : q;
}

}  // namespace

void FormatTraceTime(std::int64_t microsecondsSinceEpoch, char* out, std::size_t size) {
  constexpr std::int64_t kMicrosPerDay = 86400LL * 1000000LL;
  const std::int64_t days = FloorDiv(microsecondsSinceEpoch, kMicrosPerDay);
  const std::int64_t inDay = microsecondsSinceEpoch - days * kMicrosPerDay;
  std::int64_t year = 0;
  unsigned month = 0;
  unsigned day = 0;
  CivilFromDays(days, &year, &month, &day);
  const std::int64_t seconds = inDay / 1000000;
  std::snprintf(out, size, "%04d-%02u-%02uT%02u:%02u:%02u.%06uZ", static_cast<int>(year), month, day,
                static_cast<unsigned>(seconds / 3600), static_cast<unsigned>(seconds / 60 % 60),
                static_cast<unsigned>(seconds % 60), static_cast<unsigned>(inDay % 1000000));
}

void TraceFile::Open(const char* path) {
  // The old handle must go first, or the assignment below would lose it.
  Close();
  if (path[0] != '\0') file_ = trace_os::OpenForAppend(path);
}

void TraceFile::Close() {
  if (file_ != trace_os::kNoFile) trace_os::Close(file_);
  // Resetting the handle lets the destructor call Close again without closing twice.
  file_ = trace_os::kNoFile;
}

void TraceFile::Record(TraceDirection direction, std::int64_t microsecondsSinceEpoch, const std::uint8_t* bytes,
                       std::size_t count) {
  if (file_ == trace_os::kNoFile) return;
  char head[64];
  FormatTraceTime(microsecondsSinceEpoch, head, sizeof head);
  LineWriter line(file_);
  line.Put(head, std::strlen(head));
  int n = std::snprintf(head, sizeof head, " %c %lu \"", direction == TraceDirection::kWritten ? 'W' : 'R',
                        static_cast<unsigned long>(count));
  // The line already holds a copy of the time, so head can be reused. Even a 20-digit count fits,
  // so n is the full length.
  line.Put(head, static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < count; ++i) PutEscaped(line, bytes[i]);
  line.Put('"');
  for (std::size_t i = 0; i < count; ++i) {
    const char cell[3] = {' ', kUpperHex[bytes[i] >> 4], kUpperHex[bytes[i] & 0x0F]};
    line.Put(cell, sizeof cell);
  }
  line.Put('\n');
}

}  // namespace zdf
