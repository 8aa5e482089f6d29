// The exported functions.  Each forwards to one operation of the printer
// object and returns its result unchanged.
#include "zorbikdf.h"

#include "core/printer.h"

using zdf::ThePrinter;

extern "C" {

// ---- Link and control bytes ----
int ZDFCALL DfConnect(int portNumber) { return ThePrinter().Connect(static_cast<std::uint32_t>(portNumber)); }
int ZDFCALL DfDisconnect(void) { return ThePrinter().Disconnect(); }
int ZDFCALL DfENQ(void) { return static_cast<int>(ThePrinter().ENQ()); }
int ZDFCALL DfLastCmdOk(void) { return ThePrinter().LastCmdOk(); }
int ZDFCALL DfDLE(void) { return static_cast<int>(ThePrinter().DLE()); }
int ZDFCALL DfBel(void) { return ThePrinter().Bel(); }
int ZDFCALL DfCAN(void) { return ThePrinter().CAN(); }
int ZDFCALL DfFStRq(char* replyBuffer) { return ThePrinter().FStRq(reinterpret_cast<std::uint8_t*>(replyBuffer)); }
int ZDFCALL DfErNRq(void) { return static_cast<int>(ThePrinter().ErNRq()); }

// ---- Serial buffer and time-out control ----
int ZDFCALL DfClearInBuff(void) { return ThePrinter().ClearInBuff(); }
int ZDFCALL DfClearOutBuff(void) { return ThePrinter().ClearOutBuff(); }
int ZDFCALL DfSetRTimeouts(unsigned int constantMs, unsigned int multiplierMs) {
  return ThePrinter().SetRTimeouts(constantMs, multiplierMs);
}

// ---- Error descriptions ----
int ZDFCALL DfErrorDescription(int errorNumber, char* descriptionText, char* lastErrorText) {
  return ThePrinter().ErrorDescription(static_cast<std::uint32_t>(errorNumber), descriptionText, lastErrorText);
}

// ---- Polish text helpers ----
char* ZDFCALL DfWin2Maz(char* text) { return ThePrinter().Win2Maz(text); }
char* ZDFCALL DfMaz2Win(char* text) { return ThePrinter().Maz2Win(text); }
char* ZDFCALL DfFillStr(char* text, int width, int alignment, int fill, int finalChar) {
  return ThePrinter().FillStr(text, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(alignment),
                              static_cast<std::uint32_t>(fill), static_cast<std::uint32_t>(finalChar));
}

// ---- Receipts ----

// ---- Receipt closings ----

// ---- Extended transaction end ----

// ---- Card payment slips ----

// ---- Reports ----

// ---- Extended shift report ----

// ---- Cashier and cash ----

// ---- Device settings and display ----

// ---- Status and identity queries ----

// ---- Service settings ----

}  // extern "C"
