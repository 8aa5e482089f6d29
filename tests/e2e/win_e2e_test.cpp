// The Windows form against dfsim: run under wine with the COM number given on
// the command line reaching dfsim (a pty mapped by wine, or TCP through
// ZORBIKDF.INI).  A whole sale, a refused line with its number and
// description, and every query parsed back into what dfsim holds.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "checks.h"
#include "dll_loader.h"

namespace {
using zdf_win_test::Expect;
using zdf_win_test::ExpectText;
}  // namespace

int main(int argc, char** argv) {
  int port = argc > 1 ? std::atoi(argv[1]) : 5;
  ZDF_BIND(DfConnect);
  ZDF_BIND(DfDisconnect);
  ZDF_BIND(DfLastCmdOk);
  ZDF_BIND(DfErNRq);
  ZDF_BIND(DfErrorDescription);
  ZDF_BIND(DfTrsHdr);
  ZDF_BIND(DfTrsLnSmp);
  ZDF_BIND(DfTrsLnExt);
  ZDF_BIND(DfTrsExitOkStd);
  ZDF_BIND(DfSendCk);
  ZDF_BIND(DfIdRq);
  ZDF_BIND(DfFStRqDecode);
  ZDF_BIND(DfSErMExt);
  ZDF_BIND(DfENQ);

  // Expect does not end the run, so after a failed connect the calls below are still made.
  Expect(DfConnect_(port), 1, "DfConnect");

  // Each command is checked twice, because its own return value does not tell whether the printer
  // executed it: the refused line below returns 1 as well, and only DfLastCmdOk gives 0.
  Expect(DfTrsHdr_(0, 0, nullptr, nullptr, nullptr), 1, "DfTrsHdr");
  Expect(DfLastCmdOk_(), 1, "header executed");
  Expect(DfTrsLnSmp_(1, "HERBATA", "3", 'A', 115, 345), 1, "DfTrsLnSmp");
  Expect(DfLastCmdOk_(), 1, "line executed");
  // \xAF is Ż in Windows-1250. 2 x 350 is 700, and the discount of 50 leaves 650; with the 345 of
  // the first line that makes the closing's total of 995.
  Expect(DfTrsLnExt_(2, 1, "CHLEB \xAFYTNI", "2", 'B', 350, 700, 50), 1, "DfTrsLnExt");
  Expect(DfLastCmdOk_(), 1, "discounted line executed");
  Expect(DfTrsExitOkStd_(1, "KASA 1", 2000, 995), 1, "DfTrsExitOkStd");
  Expect(DfLastCmdOk_(), 1, "closing executed");

  // Has to follow the closing, since error 21 depends on no receipt being open.
  Expect(DfTrsLnSmp_(1, "CHLEB", "1", 'A', 100, 100), 1, "line outside a receipt");
  Expect(DfLastCmdOk_(), 0, "line outside a receipt refused");
  Expect(DfErNRq_(), 21, "its error number");
  char description[142] = {};
  char lastError[256] = {};
  Expect(DfErrorDescription_(21, description, lastError), 1, "DfErrorDescription");
  // The literal is split after \xB9 because the c that follows is a hex digit and would be read as
  // part of the escape.
  ExpectText(description,
             "Sekwencja odebrana przez drukark\xEA przy wy\xB3\xB9"
             "czonym trybie transakcji",
             "description of 21");
  ExpectText(lastError, "Error executing last command. . .", "last error text");

  // The seconds are expected to be 0, so they start at 9 to show that the call wrote them.
  unsigned short y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 9;
  Expect(DfSendCk_(&y, &mo, &d, &h, &mi, &sec), 1, "DfSendCk");
  Expect(y, 2026, "year");
  Expect(mo, 12, "month");
  Expect(d, 22, "day");
  Expect(h, 10, "hour");
  Expect(mi, 20, "minute");
  Expect(sec, 0, "second");

  char identity1[124] = {}, identity2[124] = {};
  Expect(DfIdRq_(identity1, identity2), 1, "DfIdRq");
  ExpectText(identity1, "DFSIM", "identity 1");
  ExpectText(identity2, "1.0", "identity 2");

  unsigned char listCount = 0, status[8] = {};
  int amounts1[7] = {}, counter = -1, amounts2[8] = {}, lastAmount = -1;
  char finalText[16] = {};
  Expect(DfFStRqDecode_(&listCount, &status[0], &status[1], &status[2], &status[3], &status[4], &status[5], &status[6],
                        &status[7], amounts1, &counter, amounts2, &lastAmount, finalText),
         1, "DfFStRqDecode");
  Expect(listCount, 4, "rates");
  Expect(amounts1[0], 2300, "rate A");
  Expect(amounts1[1], 800, "rate B");
  // The counter and the totals hold only for a dfsim that has printed no receipt before; a second
  // run against the same one would find a higher counter.
  Expect(counter, 1, "receipt counter");
  Expect(amounts2[0], 345, "total A");
  Expect(amounts2[1], 650, "total B");
  Expect(amounts2[4], 995, "total of the rates");
  // Of the 2000 paid, 1005 goes back as change, so the till holds the sale's 995.
  Expect(lastAmount, 995, "cash in the till");
  Expect(status[2], 21, "last error in the status");
  ExpectText(finalText, "ZDF00000001", "unique number");

  unsigned char mode = 2, char1 = 0, char2 = 0;
  Expect(DfSErMExt_(&mode, &char1, &char2), 1, "DfSErMExt");
  Expect(mode, 2, "error mode");
  // Both values come back as characters, so they are compared with '0' and '1', not with 0 and 1.
  Expect(char1, '0', "no receipt open");
  Expect(char2, '1', "executed");
  Expect(DfENQ_(), 0x04, "DfENQ");

  DfDisconnect_();
  return zdf_win_test::Report();
}
