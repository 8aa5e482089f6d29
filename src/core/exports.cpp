// The exported functions.  Each forwards to one operation of the printer
// object and returns its result unchanged.
#include "zorbikdf.h"

#include "core/printer.h"

using zdf::ThePrinter;

extern "C" {

// ---- Link and control bytes ----

// ---- Serial buffer and time-out control ----
int ZDFCALL DfClearInBuff(void) { return ThePrinter().ClearInBuff(); }
int ZDFCALL DfClearOutBuff(void) { return ThePrinter().ClearOutBuff(); }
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

// ---- Status and identity queries ----

// ---- Service settings ----

}  // extern "C"
