/*
 * Supplies a microsecond clock and append-only file output on Win32; the three file functions put
 * the thread's last-error value back, so tracing between a failed call and its GetLastError does
 * not disturb the caller.
 */
#include <windows.h>

#include "os/trace_os.h"

namespace zdf {
namespace trace_os {
namespace {

// 100-nanosecond intervals from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochInFileTime = 116444736000000000LL;

HANDLE H(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

}  // namespace

std::int64_t NowMicros() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  std::int64_t ticks = (static_cast<std::int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  return (ticks - kUnixEpochInFileTime) / 10;
}

FileHandle OpenForAppend(const char* path) {
  const DWORD savedError = GetLastError();
  // FILE_APPEND_DATA without FILE_WRITE_DATA puts writes at the current end of the file, even
  // after another handle has extended it; OPEN_ALWAYS keeps existing content.
  HANDLE h = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  SetLastError(savedError);
  return h == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<FileHandle>(h);
}

bool Append(FileHandle file, const char* bytes, std::size_t count) {
  const DWORD savedError = GetLastError();
  bool whole = true;
  while (count > 0) {
    // WriteFile takes a 32-bit count, so larger sizes go out in pieces of at most 256 MiB.
    DWORD chunk = count > 0x10000000u ? 0x10000000u : static_cast<DWORD>(count);
    DWORD done = 0;
    // A successful write of zero bytes also ends the loop, which could otherwise spin forever.
    if (!WriteFile(H(file), bytes, chunk, &done, nullptr) || done == 0) {
      whole = false;
      break;
    }
    bytes += done;
    count -= done;
  }
  SetLastError(savedError);
  return whole;
}

void Close(FileHandle file) {
  const DWORD savedError = GetLastError();
  CloseHandle(H(file));
  SetLastError(savedError);
}

}  // namespace trace_os
}  // namespace zdf
