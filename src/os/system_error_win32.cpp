/*
 * Fetches the Windows message for an error number as UTF-16, trims its ending and converts it to
 * UTF-8, with a numbered text when either step yields nothing.
 */
#include <windows.h>

#include <cstdio>

#include "os/system_error.h"

namespace zdf {
namespace os {

void DescribeSystemError(long code, char* out, std::size_t size) {
  wchar_t wide[256];
  // No arguments are passed, so inserts such as %1 must stay unexpanded.
  DWORD length =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, static_cast<DWORD>(code),
                     MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), wide, sizeof wide / sizeof wide[0], nullptr);
  // The system's texts end with a period and a line end.
  while (length > 0 && (wide[length - 1] == L'\r' || wide[length - 1] == L'\n' || wide[length - 1] == L'.' ||
                        wide[length - 1] == L' ')) {
    --length;
  }
  int written = 0;
  if (length > 0 && size > 1) {
    // Given an explicit length, the conversion writes no terminator, hence the byte held back for
    // it.
    written = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), out, static_cast<int>(size - 1), nullptr,
                                  nullptr);
  }
  if (written <= 0) {
    std::snprintf(out, size, "system error %ld", code);
    return;
  }
  out[written] = '\0';
}

}  // namespace os
}  // namespace zdf
