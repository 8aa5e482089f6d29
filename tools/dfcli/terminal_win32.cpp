#include "terminal.h"

#include <windows.h>

namespace dfcli {

// The C runtime's isatty is true for any character device, NUL and COM
// ports included; only a console has a console mode. A console takes the
// escape sequences once asked to (Windows 10 and later); one that refuses
// gets no bar rather than the escapes as text.
bool StandardErrorIsTerminal() {
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (error == INVALID_HANDLE_VALUE || error == nullptr || !GetConsoleMode(error, &mode)) return false;
  return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
         SetConsoleMode(error, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace dfcli
