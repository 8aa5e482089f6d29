// The receipt benchmarks' sides for the interleaving: the legacy face, the
// handle face and the raw floor, each connecting before its chunk and giving
// the link up after it, since the printer takes one client at a time.
#ifndef ZORBIKDF_BENCH_SIDES_H
#define ZORBIKDF_BENCH_SIDES_H

#include <cstddef>

#include "interleave.h"
#include "links.h"
#include "receipt.h"

namespace zdf_bench {

// What a library side counts over all its receipts: the calls it made, and
// the heap allocations during them.
struct CallCount {
  std::size_t calls = 0;
  unsigned long allocations = 0;
  double PerCall() const { return calls != 0 ? static_cast<double>(allocations) / static_cast<double>(calls) : 0.0; }
};

// count may be null (no allocations counted).
Side LegacyReceiptSide(Port port, int readMs, Checks checks, CallCount* count);
Side HandleReceiptSide(Port port, int readMs, Checks checks, CallCount* count);
Side RawReceiptSide(Port port, Checks checks);

}  // namespace zdf_bench

#endif
