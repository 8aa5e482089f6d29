// Whole receipts a second against dfsim, unpaced, over a pty and over TCP:
// the legacy face and the handle face, each interleaved with the raw floor
// writing the identical bytes.  Both faces also count the heap allocations
// of every call they make.
#include <memory>

#include "bench.h"
#include "compare_case.h"
#include "sides.h"

namespace zdf_bench {

void RegisterReceipts() {
  struct Case {
    const char* name;
    Port port;
    Checks checks;
  };
  const Case cases[] = {
      {"receipts/tcp/one check", Port::kTcp, Checks::kOneAtTheEnd},
      {"receipts/tcp/check each", Port::kTcp, Checks::kAfterEachCommand},
      {"receipts/pty/one check", Port::kPty, Checks::kOneAtTheEnd},
      {"receipts/pty/check each", Port::kPty, Checks::kAfterEachCommand},
  };
  // A chunk of receipts takes 5 to 50 ms: long beside a scheduler's slice,
  // short beside a change in the machine's load.  Its median receipt stands
  // for it, so that a receipt held up by another process counts on neither
  // side.
  const Pacing pacing{15, 40, PerUnit::kMedian};
  for (const Case& c : cases) {
    for (const bool legacy : {true, false}) {
      auto count = std::make_shared<CallCount>();
      CompareCase compare;
      compare.subject = [c, legacy, count] {
        return legacy ? LegacyReceiptSide(c.port, 2000, c.checks, count.get())
                      : HandleReceiptSide(c.port, 2000, c.checks, count.get());
      };
      compare.floor = [c] { return RawReceiptSide(c.port, c.checks); };
      compare.pacing = pacing;
      compare.counters = [count](benchmark::State& state) { state.counters["allocs/call"] = count->PerCall(); };
      RegisterComparison(std::string(c.name) + (legacy ? "/legacy" : "/handle"), compare);
    }
  }
}

}  // namespace zdf_bench
