// The legacy face's one printer object: the only process-wide state of the
// library.  The 60 Df functions all act on it.
#ifndef ZORBIKDF_LEGACY_DEFAULT_PRINTER_H
#define ZORBIKDF_LEGACY_DEFAULT_PRINTER_H

#include "core/printer.h"

namespace zdf {

FiscalPrinter& ThePrinter();

}  // namespace zdf

#endif
