// One representative call per command family, run on the library's internal
// printer object, and the bytes each puts on the wire (captured from a real
// pty once, before any timing, so that the raw floor copies exactly them).
#ifndef ZORBIKDF_BENCH_FAMILIES_H
#define ZORBIKDF_BENCH_FAMILIES_H

#include <string>
#include <vector>

#include "core/printer.h"

namespace zdf_bench {

struct Family {
  const char* name;
  int (*call)(zdf::FiscalPrinter& printer);
  std::string frame;  // filled by CaptureFrames
};

std::vector<Family>& Families();

// Runs each family's call on the process's printer, connected to a scripted
// printer on a pty, and keeps the bytes it wrote.  Also checks that the
// legacy and the handle face's receipts write exactly ReceiptFrames(); false
// with a message if not.
bool CaptureFrames(std::string* error);

}  // namespace zdf_bench

#endif
