/*
 * Opens the path just long enough to ask Windows for the volume serial number and file index that
 * make up the identity. The UTF-8 path is widened first, and a failure comes back as the system's
 * own words.
 */
#include <windows.h>

#include "os/file_identity.h"

namespace zdf {
namespace os {

namespace {

std::wstring Wide(const std::string& utf8) {
  // The length -1 makes the count include the terminating null: "abc" gives size 4. A result of 0
  // means the conversion failed and leaves the string empty.
  int size = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  std::wstring wide(size > 0 ? static_cast<std::size_t>(size) : 0, L'\0');
  if (size > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &wide[0], size);
  return wide;
}

std::string Words(DWORD error) {
  char text[256] = "";
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                           sizeof text, nullptr);
  while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == '.')) text[--n] = '\0';
  return n > 0 ? std::string(text) : "system error " + std::to_string(error);
}

}  // namespace

bool IdentityOf(const std::string& path, FileIdentity* out, std::string* why) {
  // Opened for no access at all: the identity can be read while SQLite, or
  // anyone else, holds the file open for writing.
  HANDLE file = CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *why = Words(GetLastError());
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  bool ok = GetFileInformationByHandle(file, &info) != 0;
  // Read before CloseHandle, which may change the last error.
  if (!ok) *why = Words(GetLastError());
  CloseHandle(file);
  if (!ok) return false;
  out->volume = info.dwVolumeSerialNumber;
  // Widened before the shift, as a 32-bit value cannot be shifted by 32: high 1 and low 2 give
  // 0x100000002.
  out->file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

}  // namespace os
}  // namespace zdf
