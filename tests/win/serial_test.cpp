// The Windows form over a real serial port: COM5 is mapped by wine to a
// pseudo-terminal whose master a scripted printer serves (see
// run_serial_test.sh, which checks the bytes on the wire).
#include <windows.h>

#include <cstdio>

#include "checks.h"
#include "dll_loader.h"

namespace {
using zdf_win_test::Expect;
// Ends the program when the read it guards has not returned within 5 s.
DWORD WINAPI ExitIfStillWaiting(LPVOID done) {
  if (WaitForSingleObject(static_cast<HANDLE>(done), 5000) == WAIT_OBJECT_0) return 0;
  std::printf("FAILED: a read is still waiting after 5 s\n");
  std::fflush(stdout);
  ExitProcess(1);
  return 0;
}
}  // namespace

int main() {
  ZDF_BIND(DfConnect);
  ZDF_BIND(DfENQ);
  ZDF_BIND(DfErNRq);
  ZDF_BIND(DfSetRTimeouts);
  ZDF_BIND(DfLastCmdOk);
  ZDF_BIND(DfDisconnect);
  Expect(DfConnect_(5), 1, "DfConnect(5)");
  Expect(DfENQ_(), 0x0C, "DfENQ on status 0x6C");
  Expect(DfErNRq_(), 12, "DfErNRq on a reply with 12");
  Expect(DfSetRTimeouts_(500, 0), 1, "DfSetRTimeouts on the open port");
  Expect(DfLastCmdOk_(), 0, "DfLastCmdOk without an answer");
  // No total read time-out is an immediate one, never a wait without end.
  Expect(DfSetRTimeouts_(0, 0), 1, "DfSetRTimeouts(0, 0)");
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE watchdog = CreateThread(nullptr, 0, ExitIfStillWaiting, done, 0, nullptr);
  DWORD start = GetTickCount();
  Expect(DfENQ_(), 0xFF, "DfENQ without an answer and no total time-out");
  Expect(GetTickCount() - start < 1000 ? 1 : 0, 1, "an immediate time-out");
  SetEvent(done);
  WaitForSingleObject(watchdog, INFINITE);
  CloseHandle(watchdog);
  CloseHandle(done);
  Expect(DfDisconnect_(), 1, "DfDisconnect");
  Expect(DfConnect_(6), 0, "DfConnect to an unmapped port");
  return zdf_win_test::Report();
}
