// The Windows form over a real serial port: COM5 is mapped by wine to a
// pseudo-terminal whose master a scripted printer serves (see
// run_serial_test.sh, which checks the bytes on the wire).
#include <windows.h>

#include <cstdio>

#include "dll_loader.h"

namespace {
int passed = 0;
int failed = 0;

void Expect(long got, long want, const char* what) {
  if (got == want) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAILED: %s: got %ld (0x%lX), want %ld\n", what, got, got, want);
  }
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
  Expect(DfDisconnect_(), 1, "DfDisconnect");
  Expect(DfConnect_(6), 0, "DfConnect to an unmapped port");
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
