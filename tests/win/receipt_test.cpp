// Two whole receipts and a card slip on the Windows form, over COM5 mapped by
// wine to a scripted pty printer (run_receipt_test.sh checks every byte).
#include <windows.h>

#include <cstdio>

#include "checks.h"
#include "dll_loader.h"

using zdf_win_test::Expect;

// Holds one connection open for two receipts in a row. The first ends with DfTrsExitOkFull and a
// card slip, the second with DfTrsXEnd after a header without lines. The order of the calls is
// part of the test, since the script compares the byte stream as a whole, and the exit code comes
// from Report.
int main() {
  ZDF_BIND(DfConnect);
  ZDF_BIND(DfSetRTimeouts);
  ZDF_BIND(DfTrsHdr);
  ZDF_BIND(DfTrsLnSmp);
  ZDF_BIND(DfTrsLnExt);
  ZDF_BIND(DfTrsExitOkFull);
  ZDF_BIND(DfTrsCard);
  ZDF_BIND(DfTrsXEnd);
  ZDF_BIND(DfLastCmdOk);
  ZDF_BIND(DfDisconnect);
  Expect(DfConnect_(5), 1, "DfConnect(5)");
  Expect(DfSetRTimeouts_(500, 0), 1, "DfSetRTimeouts");

  Expect(DfTrsHdr_(3, 2, "LINE 1", "LINE 2", nullptr), 1, "DfTrsHdr");
  Expect(DfTrsLnSmp_(1, "BREAD", "2", 'A', 350, 700), 1, "DfTrsLnSmp");
  Expect(DfTrsLnExt_(1, 1, "BREAD", "2", 'A', 350, 700, 50), 1, "DfTrsLnExt");
  Expect(DfTrsExitOkFull_(1, 1, 0, 1, 0, "K1", "LINE 1", nullptr, nullptr, 1000, 700, 50), 1, "DfTrsExitOkFull");
  Expect(DfTrsCard_(1, 2, "01", "00005", "000000000123", "SHOP", "T0000001", "CARD", "************1234", "12", "09", "",
                    12345),
         1, "DfTrsCard");

  Expect(DfTrsHdr_(3, 0, nullptr, nullptr, nullptr), 1, "DfTrsHdr without lines");
  // 257 is 0x101 and 0x142 ends in 0x42, so the low bytes are 1 and 'B'. 0xFFFFFF9C is the 32-bit
  // pattern of -100.
  Expect(DfTrsLnSmp_(257, "MILK", "1", 0x142, 0xFFFFFF9Cu, 250), 1, "DfTrsLnSmp with low bytes");
  Expect(DfTrsXEnd_(1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, "K1", "LINE 1", nullptr, nullptr, nullptr, nullptr, "A", "B", "C",
                    1000, 1000, 250, 9, 9, 9, 9, 9, 9),
         1, "DfTrsXEnd");
  Expect(DfLastCmdOk_(), 1, "DfLastCmdOk after the extended end");
  Expect(DfDisconnect_(), 1, "DfDisconnect");
  return zdf_win_test::Report();
}
