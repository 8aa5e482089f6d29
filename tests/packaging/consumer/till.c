/*
 * An application's till program: says which library version it was compiled
 * against, sells one item on the printer of the COM port given and tells the
 * printer's verdict.  Exit status 0 only when the receipt was printed.
 *
 *   till PORT
 */
#include <stdio.h>
#include <stdlib.h>

#include "zdf_version.h"
#include "zorbikdf.h"

int main(int argc, char** argv) {
  int port = argc > 1 ? atoi(argv[1]) : 1;
  int ok;

  printf("compiled against zorbikdf %s\n", ZDF_VERSION_STRING);
  if (!DfConnect(port)) {
    fprintf(stderr, "till: no printer on COM%d\n", port);
    DfDisconnect();
    return 1;
  }
  ok = DfTrsHdr(0, 0, NULL, NULL, NULL) && DfLastCmdOk();
  ok = ok && DfTrsLnSmp(1, "KAWA", "1", 'A', 990, 990) && DfLastCmdOk();
  ok = ok && DfTrsExitOkStd(1, "KASA 1", 1000, 990) && DfLastCmdOk();
  DfDisconnect();
  puts(ok ? "receipt printed" : "receipt refused");
  return ok ? 0 : 1;
}
