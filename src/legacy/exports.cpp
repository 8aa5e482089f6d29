// The 60 exported functions of the legacy face.  Each forwards to one
// operation of the default printer object and returns its result unchanged.
#include "zorbikdf.h"

#include "legacy/default_printer.h"

using zdf::ThePrinter;

extern "C" {

// ---- Link and control bytes ----
int ZDFCALL DfConnect(int portNumber) { return ThePrinter().Connect(static_cast<std::uint32_t>(portNumber)); }
int ZDFCALL DfDisconnect(void) { return ThePrinter().Disconnect(); }
// The cast only fits the result to the exported int; the value is handed on as a number, not
// reduced to 1 or 0. DfDLE and DfErNRq do the same.
int ZDFCALL DfENQ(void) { return static_cast<int>(ThePrinter().ENQ()); }
int ZDFCALL DfLastCmdOk(void) { return ThePrinter().LastCmdOk(); }
int ZDFCALL DfDLE(void) { return static_cast<int>(ThePrinter().DLE()); }
int ZDFCALL DfBel(void) { return ThePrinter().Bel(); }
int ZDFCALL DfCAN(void) { return ThePrinter().CAN(); }
// The cast views the caller's char buffer as bytes without copying it. No length goes along, so
// the buffer must have room for all that FStRq writes.
int ZDFCALL DfFStRq(char* replyBuffer) { return ThePrinter().FStRq(reinterpret_cast<std::uint8_t*>(replyBuffer)); }
int ZDFCALL DfErNRq(void) { return static_cast<int>(ThePrinter().ErNRq()); }

// ---- Serial buffer and time-out control ----
int ZDFCALL DfClearInBuff(void) { return ThePrinter().GetLink().ClearInput(); }
// Acts on the link itself rather than through a printer command, as do DfClearInBuff and
// DfSetRTimeouts. These buffers belong to a serial line; over TCP the call returns 0 and changes
// nothing.
int ZDFCALL DfClearOutBuff(void) { return ThePrinter().GetLink().ClearOutput(); }
int ZDFCALL DfSetRTimeouts(unsigned int constantMs, unsigned int multiplierMs) {
  return ThePrinter().GetLink().SetReadTimeouts(constantMs, multiplierMs);
}

// ---- Error descriptions ----
int ZDFCALL DfErrorDescription(int errorNumber, char* descriptionText, char* lastErrorText) {
  return ThePrinter().ErrorDescription(static_cast<std::uint32_t>(errorNumber), descriptionText, lastErrorText);
}

// ---- Polish text helpers ----
char* ZDFCALL DfWin2Maz(char* text) { return ThePrinter().Win2Maz(text); }
char* ZDFCALL DfMaz2Win(char* text) { return ThePrinter().Maz2Win(text); }
char* ZDFCALL DfFillStr(char* text, int width, int alignment, int fill, int finalChar) {
  // Each number is converted to unsigned, so a negative width does not arrive as a small one: -1
  // becomes 4294967295.
  return ThePrinter().FillStr(text, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(alignment),
                              static_cast<std::uint32_t>(fill), static_cast<std::uint32_t>(finalChar));
}

// ---- Receipts ----
int ZDFCALL DfTrsHdr(unsigned int number1, unsigned int lineCount, const char* line1, const char* line2,
                     const char* line3) {
  return ThePrinter().TrsHdr(number1, lineCount, line1, line2, line3);
}
// rate, price and gross share one type, so two of them swapped would still compile; quantity is
// text and stands apart.
int ZDFCALL DfTrsLnSmp(unsigned int number1, const char* name, const char* quantity, unsigned int rate,
                       unsigned int price, unsigned int gross) {
  return ThePrinter().TrsLnSmp(number1, name, quantity, rate, price, gross);
}
// Takes the arguments of DfTrsLnSmp plus two: discountMode directly after number1, and discount at
// the very end.
int ZDFCALL DfTrsLnExt(unsigned int number1, unsigned int discountMode, const char* name, const char* quantity,
                       unsigned int rate, unsigned int price, unsigned int gross, unsigned int discount) {
  return ThePrinter().TrsLnExt(number1, discountMode, name, quantity, rate, price, gross, discount);
}

// ---- Receipt closings ----
int ZDFCALL DfTrsExitCancel(void) { return ThePrinter().TrsExitCancel(); }
// total is signed in the exported signature but goes on as unsigned, and the cast keeps its bits:
// 1250 stays 1250, -5 arrives as 4294967291. payment is unsigned already and needs no cast.
int ZDFCALL DfTrsExitOkStd(unsigned int number1, const char* code, unsigned int payment, int total) {
  return ThePrinter().TrsExitOkStd(number1, code, payment, static_cast<std::uint32_t>(total));
}
// The numbered names count positions in the list: lineCount is the second argument, so the number
// after it is number3 and there is no number2.
int ZDFCALL DfTrsExitOkExt(unsigned int number1, unsigned int lineCount, unsigned int number3, const char* code,
                           const char* line1, const char* line2, const char* line3, unsigned int payment, int total) {
  return ThePrinter().TrsExitOkExt(number1, lineCount, number3, code, line1, line2, line3, payment,
                                   static_cast<std::uint32_t>(total));
}
// Extends DfTrsExitOkExt by discountMode, number5 and discount. The five leading numbers share a
// type, so their order is all that tells them apart.
int ZDFCALL DfTrsExitOkFull(unsigned int number1, unsigned int lineCount, unsigned int number3,
                            unsigned int discountMode, unsigned int number5, const char* code, const char* line1,
                            const char* line2, const char* line3, unsigned int payment, int total,
                            unsigned int discount) {
  return ThePrinter().TrsExitOkFull(number1, lineCount, number3, discountMode, number5, code, line1, line2, line3,
                                    payment, static_cast<std::uint32_t>(total), discount);
}

// ---- Extended transaction end ----
int ZDFCALL DfTrsXEnd(unsigned int lineCount, unsigned int number2, unsigned int number3, unsigned int number4,
                      unsigned int amountFlag1, unsigned int amountFlag2, unsigned int amountFlag3,
                      unsigned int amountFlag4, unsigned int amountFlag5, unsigned int amountFlag6,
                      unsigned int amountFlag7, const char* code, const char* line1, const char* line2,
                      const char* line3, const char* line4, const char* line5, const char* text1, const char* text2,
                      const char* text3, int amount1, unsigned int amount2, unsigned int extraAmount1,
                      unsigned int extraAmount2, unsigned int extraAmount3, unsigned int extraAmount4,
                      unsigned int extraAmount5, unsigned int extraAmount6, unsigned int extraAmount7) {
  // Gathers the seven flags into one array, amountFlag1 at index 0 and amountFlag7 at index 6. The
  // array lives on this call's stack, so TrsXEnd must finish with it before it returns.
  const std::uint32_t flags[7] = {amountFlag1, amountFlag2, amountFlag3, amountFlag4,
                                  amountFlag5, amountFlag6, amountFlag7};
  // Holds the five pointers, not copies of the texts: the caller's strings must stay valid until
  // the call ends.
  const char* const lines[5] = {line1, line2, line3, line4, line5};
  const std::uint32_t extraAmounts[7] = {extraAmount1, extraAmount2, extraAmount3, extraAmount4,
                                         extraAmount5, extraAmount6, extraAmount7};
  // amount1 alone needs a cast, since it is the one signed number in the exported list.
  return ThePrinter().TrsXEnd(lineCount, number2, number3, number4, flags, code, lines, text1, text2, text3,
                              static_cast<std::uint32_t>(amount1), amount2, extraAmounts);
}

// ---- Card payment slips ----
int ZDFCALL DfTrsCard(unsigned int number1, unsigned int number2, const char* numer_kasy, const char* numer_kasjera,
                      const char* numer_par, const char* kontrahent, const char* terminal, const char* nazwa_karty,
                      const char* numer_karty, const char* data_m, const char* data_r, const char* kod_autoryz,
                      unsigned int kwota) {
  // The order of these ten entries is the contract with TrsCard, which gets no names: numer_kasy
  // is index 0, terminal index 4, kod_autoryz index 9. Moving an entry would put its text in
  // another one's place.
  const char* const texts[10] = {numer_kasy,  numer_kasjera, numer_par, kontrahent, terminal,
                                 nazwa_karty, numer_karty,   data_m,    data_r,     kod_autoryz};
  return ThePrinter().TrsCard(number1, number2, texts, kwota);
}
int ZDFCALL DfStoCard(unsigned int number1, unsigned int number2, const char* numer_kasy, const char* numer_kasjera,
                      const char* numer_par, const char* kontrahent, const char* terminal, const char* nazwa_karty,
                      const char* numer_karty, const char* data_m, const char* data_r, const char* kod_autoryz,
                      unsigned int kwota) {
  // Holds the same ten texts in the same order as DfTrsCard; what differs is the operation called
  // with them.
  const char* const texts[10] = {numer_kasy,  numer_kasjera, numer_par, kontrahent, terminal,
                                 nazwa_karty, numer_karty,   data_m,    data_r,     kod_autoryz};
  return ThePrinter().StoCard(number1, number2, texts, kwota);
}

// ---- Reports ----
int ZDFCALL DfDayRepStd(void) { return ThePrinter().DayRepStd(); }
int ZDFCALL DfDayRepExt(int year, int month, int day) { return ThePrinter().DayRepExt(year, month, day); }
int ZDFCALL DfFskRep(int year1, int month1, int day1, int year2, int month2, int day2, int reportKind) {
  // Seven ints in a row: the first date as year, month, day, then the second in the same order,
  // then reportKind. The compiler cannot notice two of them exchanged.
  return ThePrinter().FskRep(year1, month1, day1, year2, month2, day2, reportKind);
}
int ZDFCALL DfCshRep(int number1, const char* shift, const char* cashier) {
  return ThePrinter().CshRep(number1, shift, cashier);
}
// Nothing is kept here between DfDBRepStart, DfDBRepTest and DfDBRepEnd, so this layer does not
// notice a call out of order.
int ZDFCALL DfDBRepStart(void) { return ThePrinter().DBRepStart(); }
int ZDFCALL DfDBRepTest(const char* firstText, const char* secondText) {
  return ThePrinter().DBRepTest(firstText, secondText);
}
int ZDFCALL DfDBRepEnd(void) { return ThePrinter().DBRepEnd(); }

// ---- Extended shift report ----
int ZDFCALL DfCshRepExt(int lineCount1, int lineCount2, int lineCount3, const char* shift, const char* cashier,
                        const char* group1Line1, const char* group1Line2, const char* group1Line3,
                        const char* group1Line4, const char* group1Line5, const char* group1Line6,
                        const char* group1Line7, const char* group1Line8, const char* group2Line1,
                        const char* group2Line2, const char* group2Line3, const char* group2Line4,
                        const char* group3Line1, const char* group3Line2, const char* group3Line3,
                        const char* group3Line4, const char* text15a, const char* text15b, int sum1, int sum2,
                        const int* sumList1, const int* sumList2, const int* sumList3, int sum3, int sum4, int sum5,
                        int sum6, int sum7, const char* text5a, const char* text5b, const char* text5c) {
  // The outer braces build the operation's single argument in place, by position, so the order
  // here must match the order of the fields it fills. The casts are required: initialising an
  // unsigned field from a non-constant int inside braces is a narrowing conversion, which the
  // language forbids. A sum of -1 therefore arrives as 4294967295. sum1 and sum2 form one group
  // before the three lists, sum3 to sum7 another after them. The lists are passed as pointers and
  // are not read here.
  return ThePrinter().CshRepExt(
      {{static_cast<std::uint32_t>(lineCount1), static_cast<std::uint32_t>(lineCount2),
        static_cast<std::uint32_t>(lineCount3)},
       shift,
       cashier,
       {group1Line1, group1Line2, group1Line3, group1Line4, group1Line5, group1Line6, group1Line7, group1Line8},
       {group2Line1, group2Line2, group2Line3, group2Line4},
       {group3Line1, group3Line2, group3Line3, group3Line4},
       {text15a, text15b},
       {static_cast<std::uint32_t>(sum1), static_cast<std::uint32_t>(sum2)},
       sumList1,
       sumList2,
       sumList3,
       {static_cast<std::uint32_t>(sum3), static_cast<std::uint32_t>(sum4), static_cast<std::uint32_t>(sum5),
        static_cast<std::uint32_t>(sum6), static_cast<std::uint32_t>(sum7)},
       {text5a, text5b, text5c}});
}

// ---- Cashier and cash ----
int ZDFCALL DfLogin(int number1, const char* cashier, const char* numberText) {
  return ThePrinter().Login(number1, cashier, numberText);
}
int ZDFCALL DfLogout(int number1, const char* cashier, const char* numberText) {
  return ThePrinter().Logout(number1, cashier, numberText);
}
// amount keeps its sign on the way through: a negative one is not turned into a DfDecCsh here.
int ZDFCALL DfIncCsh(int number1, int amount) { return ThePrinter().IncCsh(number1, amount); }
int ZDFCALL DfDecCsh(int number1, int amount) { return ThePrinter().DecCsh(number1, amount); }
int ZDFCALL DfCshSts(int number1) { return ThePrinter().CshSts(number1); }
int ZDFCALL DfStoCsh(int amount) { return ThePrinter().StoCsh(amount); }
int ZDFCALL DfOpak(int number1, const char* opakText) { return ThePrinter().Opak(number1, opakText); }

// ---- Device settings and display ----
int ZDFCALL DfSetHdr(int mode, const char* header) {
  return ThePrinter().SetHdr(static_cast<std::uint32_t>(mode), header);
}
int ZDFCALL DfSetPTU(int rateCount, const unsigned int* rates) {
  // rates is a bare pointer, so its length has to travel beside it as rateCount. A negative count
  // is not refused at this point but arrives as a very large one.
  return ThePrinter().SetPTU(static_cast<std::uint32_t>(rateCount), rates);
}
int ZDFCALL DfSetCk(int year, int month, int day, int hour, int minute, int second) {
  // With each part unsigned, a negative one arrives as a very large one (-1 as 4294967295), so a
  // check against an upper bound alone also catches it. No part is checked here.
  return ThePrinter().SetCk(static_cast<std::uint32_t>(year), static_cast<std::uint32_t>(month),
                            static_cast<std::uint32_t>(day), static_cast<std::uint32_t>(hour),
                            static_cast<std::uint32_t>(minute), static_cast<std::uint32_t>(second));
}
int ZDFCALL DfFeed(int feedLines) { return ThePrinter().Feed(static_cast<std::uint32_t>(feedLines)); }
int ZDFCALL DfDSP(int displayType, const char* displayText) {
  return ThePrinter().DSP(static_cast<std::uint32_t>(displayType), displayText);
}
int ZDFCALL DfClearDSP(void) { return ThePrinter().ClearDSP(); }
int ZDFCALL DfDSPDep(unsigned int amount) { return ThePrinter().DSPDep(amount); }
int ZDFCALL DfSendMDOn(void) { return ThePrinter().SendMDOn(); }
int ZDFCALL DfSendMDOff(void) { return ThePrinter().SendMDOff(); }
int ZDFCALL DfSErMStd(int errorMode) { return ThePrinter().SErMStd(static_cast<std::uint32_t>(errorMode)); }

// ---- Status and identity queries ----
int ZDFCALL DfSendCk(unsigned short* year, unsigned short* month, unsigned short* day, unsigned short* hour,
                     unsigned short* minute, unsigned short* second) {
  // Takes addresses of unsigned short variables, in the same order as the arguments of DfSetCk.
  // Nothing here tests them for null.
  return ThePrinter().SendCk(year, month, day, hour, minute, second);
}
int ZDFCALL DfIdRq(char* identityText1, char* identityText2) { return ThePrinter().IdRq(identityText1, identityText2); }
int ZDFCALL DfFStRqDecode(unsigned char* listCount, unsigned char* status1, unsigned char* status2,
                          unsigned char* status3, unsigned char* status4, unsigned char* status5,
                          unsigned char* status6, unsigned char* status7, unsigned char* status8, int* amounts1,
                          int* counter, int* amounts2, int* lastAmount, char* finalText) {
  // Separate pointers take the place of the one raw buffer of DfFStRq. status1 to status8 and
  // listCount share one type, as do the four int pointers, so an exchange within either group
  // would compile unnoticed.
  return ThePrinter().FStRqDecode(listCount, status1, status2, status3, status4, status5, status6, status7, status8,
                                  amounts1, counter, amounts2, lastAmount, finalText);
}
int ZDFCALL DfSErMExt(unsigned char* errorMode, unsigned char* statusChar1, unsigned char* statusChar2) {
  return ThePrinter().SErMExt(errorMode, statusChar1, statusChar2);
}
int ZDFCALL DfSErSts(unsigned char* statusNumber, unsigned char* statusChar1, unsigned char* statusChar2) {
  return ThePrinter().SErSts(statusNumber, statusChar1, statusChar2);
}

// ---- Service settings ----
int ZDFCALL DfDSvSetCk(int year, int month, int day, int hour, int minute, int second) {
  // Converts the parts exactly as DfSetCk does, but calls a separate operation, so a change to one
  // export does not reach the other.
  return ThePrinter().DSvSetCk(static_cast<std::uint32_t>(year), static_cast<std::uint32_t>(month),
                               static_cast<std::uint32_t>(day), static_cast<std::uint32_t>(hour),
                               static_cast<std::uint32_t>(minute), static_cast<std::uint32_t>(second));
}
int ZDFCALL DfDSvSetNIP(int number1, const char* nipText) {
  return ThePrinter().DSvSetNIP(static_cast<std::uint32_t>(number1), nipText);
}
int ZDFCALL DfDSvSetNU(int number1, const char* nuText1, const char* nuText2, const char* nuText3) {
  return ThePrinter().DSvSetNU(static_cast<std::uint32_t>(number1), nuText1, nuText2, nuText3);
}
int ZDFCALL DfDSvSetPTU(int rateCount, const unsigned int* rates, const unsigned char* rateFlags) {
  // One rateCount is passed for two arrays; rateFlags has no length of its own, and DfSetPTU has
  // no such argument.
  return ThePrinter().DSvSetPTU(static_cast<std::uint32_t>(rateCount), rates, rateFlags);
}

}  // extern "C"
