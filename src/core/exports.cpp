// The exported functions.  Each forwards to one operation of the printer
// object and returns its result unchanged.
#include "zorbikdf.h"

#include "core/printer.h"

using zdf::ThePrinter;

extern "C" {

// ---- Link and control bytes ----
int ZDFCALL DfConnect(int portNumber) { return ThePrinter().Connect(static_cast<std::uint32_t>(portNumber)); }
// Destroying the printer object closes nothing, so a link left open by DfConnect stays open until
// this call or the end of the process. The functions here share one default object, and an object
// is for one thread at a time, so a multithreaded application has to serialise its calls.
int ZDFCALL DfDisconnect(void) { return ThePrinter().Disconnect(); }
// The core's result is unsigned; the cast keeps its 32 bits, so a value with the top bit set, such
// as 4294967295, reaches the application as a negative int, here -1.
int ZDFCALL DfENQ(void) { return static_cast<int>(ThePrinter().ENQ()); }
int ZDFCALL DfLastCmdOk(void) { return ThePrinter().LastCmdOk(); }
int ZDFCALL DfDLE(void) { return static_cast<int>(ThePrinter().DLE()); }
int ZDFCALL DfBel(void) { return ThePrinter().Bel(); }
int ZDFCALL DfCAN(void) { return ThePrinter().CAN(); }
// Only the pointer's type changes: the core works on the application's own bytes. No length goes
// along, so the buffer must have room for the whole reply before the call.
int ZDFCALL DfFStRq(char* replyBuffer) { return ThePrinter().FStRq(reinterpret_cast<std::uint8_t*>(replyBuffer)); }
int ZDFCALL DfErNRq(void) { return static_cast<int>(ThePrinter().ErNRq()); }

// ---- Serial buffer and time-out control ----
int ZDFCALL DfClearInBuff(void) { return ThePrinter().ClearInBuff(); }
int ZDFCALL DfClearOutBuff(void) { return ThePrinter().ClearOutBuff(); }
// Two unsigned values side by side: the constant goes first and the multiplier second, and a
// swapped pair would still compile.
int ZDFCALL DfSetRTimeouts(unsigned int constantMs, unsigned int multiplierMs) {
  return ThePrinter().SetRTimeouts(constantMs, multiplierMs);
}

// ---- Error descriptions ----

// ---- Polish text helpers ----

// ---- Receipts ----

// ---- Receipt closings ----

// ---- Extended transaction end ----

// ---- Card payment slips ----

// ---- Reports ----

// ---- Extended shift report ----

// ---- Cashier and cash ----

// ---- Device settings and display ----
int ZDFCALL DfSetHdr(int mode, const char* header) {
  // The cast wraps a negative mode, so SetHdr sees -1 as 4294967295.
  return ThePrinter().SetHdr(static_cast<std::uint32_t>(mode), header);
}
int ZDFCALL DfSetPTU(int rateCount, const unsigned int* rates) {
  // rateCount is all that tells the core how long rates is, so the caller keeps the two in step.
  return ThePrinter().SetPTU(static_cast<std::uint32_t>(rateCount), rates);
}
int ZDFCALL DfSetCk(int year, int month, int day, int hour, int minute, int second) {
  // Six values of one type: only their order, year down to second, tells them apart.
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
  // The pointers go on without a cast, which compiles only where unsigned short and std::uint16_t
  // are the same type.
  return ThePrinter().SendCk(year, month, day, hour, minute, second);
}
int ZDFCALL DfIdRq(char* identityText1, char* identityText2) { return ThePrinter().IdRq(identityText1, identityText2); }
int ZDFCALL DfFStRqDecode(unsigned char* listCount, unsigned char* status1, unsigned char* status2,
                          unsigned char* status3, unsigned char* status4, unsigned char* status5,
                          unsigned char* status6, unsigned char* status7, unsigned char* status8, int* amounts1,
                          int* counter, int* amounts2, int* lastAmount, char* finalText) {
  // The eight status pointers share one type, so only their position keeps them apart. finalText
  // comes with no length, so the caller must provide room for all the text written.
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
  // Takes the same arguments as DfSetCk but is an operation of its own: the handle face's
  // constants give the service clock the years 1980 to 2079, the ordinary clock 1950 to 2049.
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
  // One count goes along for both arrays, so rates and rateFlags are sized by the same rateCount.
  return ThePrinter().DSvSetPTU(static_cast<std::uint32_t>(rateCount), rates, rateFlags);
}

}  // extern "C"
