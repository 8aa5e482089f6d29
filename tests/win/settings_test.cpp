// Settings, service settings and queries of the Windows form over a real
// serial port (COM5, mapped by wine to a pseudo-terminal;
// run_settings_test.sh checks the bytes on the wire).  The service functions
// are bound by their decorated names, as applications must ask for them.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "checks.h"
#include "dll_loader.h"

namespace {
using zdf_win_test::Expect;
using zdf_win_test::ExpectText;
}  // namespace

// Binds the exports, opens one connection and then works through it in three stages: settings sent
// to the printer, queries whose replies are decoded into caller-owned variables, and the
// disconnect. The scripted printer answers in sequence, so the order of the calls is part of the
// test. Out variables start at values other than the expected ones, so a call that returns 1
// without storing anything still fails a check.
int main() {
  ZDF_BIND(DfConnect);
  ZDF_BIND(DfDisconnect);
  ZDF_BIND(DfSetRTimeouts);
  ZDF_BIND(DfSetHdr);
  ZDF_BIND(DfDSP);
  ZDF_BIND(DfIdRq);
  ZDF_BIND(DfSendCk);
  ZDF_BIND(DfFStRqDecode);
  ZDF_BIND(DfSErMExt);
  // The number after @ in a decorated stdcall name is the size of the arguments in bytes: three of
  // four bytes each make 12 here. The type comes from the header through decltype, so a changed
  // signature needs a changed name as well.
  const auto setServiceRates = ZdfBind<decltype(&DfDSvSetPTU)>("_DfDSvSetPTU@12");
  const auto setServiceClock = ZdfBind<decltype(&DfDSvSetCk)>("_DfDSvSetCk@24");
  const auto setNip = ZdfBind<decltype(&DfDSvSetNIP)>("_DfDSvSetNIP@8");
  const auto setNu = ZdfBind<decltype(&DfDSvSetNU)>("_DfDSvSetNU@16");

  Expect(DfConnect_(5), 1, "DfConnect(5)");
  Expect(DfSetRTimeouts_(1000, 0), 1, "DfSetRTimeouts");

  const unsigned int rates[] = {2200, 700};
  const unsigned char flags[] = {1, 1};
  Expect(setServiceRates(2, rates, flags), 1, "_DfDSvSetPTU@12");
  Expect(setServiceClock(1979, 12, 31, 23, 59, 0), 1, "_DfDSvSetCk@24");
  Expect(setNip(0, "1234567890ABCDEF"), 1, "_DfDSvSetNIP@8");
  Expect(setNu(9, "ABCDE", "0123456789", ""), 1, "_DfDSvSetNU@16");
  // The low byte of 257 (0x101) is 1, the mode the message says is refused.
  Expect(DfSetHdr_(257, "X"), 0, "DfSetHdr refuses mode 1");
  Expect(DfDSP_(2, "HELLO"), 1, "DfDSP");

  char text1[124];
  char text2[124];
  Expect(DfIdRq_(text1, text2), 1, "DfIdRq");
  ExpectText(text1, "ABC", "first identity text");
  ExpectText(text2, "1.23", "second identity text");

  unsigned short clock[6] = {};
  Expect(DfSendCk_(&clock[0], &clock[1], &clock[2], &clock[3], &clock[4], &clock[5]), 1, "DfSendCk");
  Expect(clock[0], 2004, "year");
  Expect(clock[4], 5, "minute");

  unsigned char bytes[9] = {};
  int amounts1[7] = {};
  int counter = 0;
  int amounts2[8] = {};
  int lastAmount = 0;
  char finalText[12] = {};
  Expect(DfFStRqDecode_(&bytes[0], &bytes[1], &bytes[2], &bytes[3], &bytes[4], &bytes[5], &bytes[6], &bytes[7],
                        &bytes[8], amounts1, &counter, amounts2, &lastAmount, finalText),
         1, "DfFStRqDecode");
  Expect(bytes[0], 1, "list count");
  Expect(bytes[5], 6, "status5 is the sixth field");
  Expect(amounts1[0], 2200, "22.00");
  Expect(counter, 17, "counter");
  // In binary floating point 0.29 * 100 is slightly below 29 and 4.35 * 100 slightly below 435, so
  // a conversion that truncates would give 28 and 434.
  Expect(amounts2[0], 29, "0.29");
  Expect(amounts2[1], 435, "4.35");
  Expect(lastAmount, -150, "-1.5");
  // Eleven characters and the terminating null fill the 12 bytes of finalText exactly.
  ExpectText(finalText, "ABCDEFGHIJK", "final text");

  unsigned char mode = 2;
  unsigned char c1 = 0;
  unsigned char c2 = 0;
  Expect(DfSErMExt_(&mode, &c1, &c2), 1, "DfSErMExt");
  Expect(mode, 7, "mode from the reply");
  Expect(c1, 'A', "first status character");
  Expect(c2, 'B', "second status character");

  Expect(DfDisconnect_(), 1, "DfDisconnect");
  return zdf_win_test::Report();
}
