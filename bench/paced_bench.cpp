// A receipt, with one check at the end or a check after every command, on a
// line paced at 9600 baud, interleaved with the raw floor, each against the
// line's own time for the bytes it carries both ways (ten bit times a byte):
// on dfsim's pty, and through Debian's ser2net, whose serial side is that pty.
#include "bench.h"
#include "compare_case.h"
#include "sides.h"

namespace zdf_bench {
namespace {

constexpr double kBaud = 9600;

double WireSeconds(Checks checks) { return static_cast<double>(ReceiptWireBytes(checks)) * 10.0 / kBaud; }

}  // namespace

void RegisterPaced() {
  struct Case {
    const char* name;
    Port port;
    Checks checks;
  };
  const Case cases[] = {
      {"paced 9600/pty/one check", Port::kPacedPty, Checks::kOneAtTheEnd},
      {"paced 9600/pty/check each", Port::kPacedPty, Checks::kAfterEachCommand},
      {"paced 9600/ser2net/one check", Port::kSer2Net, Checks::kOneAtTheEnd},
      {"paced 9600/ser2net/check each", Port::kSer2Net, Checks::kAfterEachCommand},
  };
  // A receipt takes half a second here: one per chunk is short enough.
  const Pacing pacing{3, 1, PerUnit::kMean};
  for (const Case& c : cases) {
    CompareCase compare;
    compare.subject = [c] { return LegacyReceiptSide(c.port, 3000, c.checks, nullptr); };
    compare.floor = [c] { return RawReceiptSide(c.port, c.checks); };
    compare.pacing = pacing;
    compare.counters = [c](benchmark::State& state) { state.counters["wire_ms"] = WireSeconds(c.checks) * 1000.0; };
    RegisterComparison(std::string(c.name) + "/legacy", compare);
  }
}

}  // namespace zdf_bench
