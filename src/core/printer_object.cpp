// Construction of a printer object.  Every member starts as a freshly loaded
// library's static object always has, wherever the object lives.
#include <cstring>

#include "core/printer.h"

namespace zdf {

FiscalPrinter::FiscalPrinter() {
  std::memcpy(mazPolishChars_, kMazPolishChars, sizeof mazPolishChars_);
  std::memcpy(winPolishChars_, kWinPolishChars, sizeof winPolishChars_);
}

FiscalPrinter::~FiscalPrinter() = default;

}  // namespace zdf
