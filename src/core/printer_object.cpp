// Construction and destruction of the one printer object.  Construction opens
// nothing and reads no file; destruction closes nothing, so a port left open
// by the application stays open until the process ends.
#include <cstring>

#include "core/printer.h"
#include "protocol/polish_letters.h"

namespace zdf {

CommPort::CommPort() {
  errorFlags = 0;
  stateFlags = STATE_TRACE;
  SetDefaults();
}

CommPort::~CommPort() = default;

PrinterPort::~PrinterPort() = default;

FiscalPrinter::FiscalPrinter() {
  std::memcpy(mazPolishChars, kMazPolishChars, sizeof mazPolishChars);
  std::memcpy(winPolishChars, kWinPolishChars, sizeof winPolishChars);
}

FiscalPrinter::~FiscalPrinter() = default;

namespace {
// Static storage: every member that construction does not set starts at zero,
// so portHandle is null (not the invalid-handle value) and socketHandle is 0.
FiscalPrinter thePrinter;
}  // namespace

FiscalPrinter& ThePrinter() { return thePrinter; }

}  // namespace zdf
