#include "legacy/default_printer.h"

namespace zdf {
namespace {
// Built when the library is loaded, before any export can be called.
FiscalPrinter thePrinter;
}  // namespace

FiscalPrinter& ThePrinter() { return thePrinter; }

}  // namespace zdf
