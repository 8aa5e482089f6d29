// The judgement every backend makes alike, and the choice of backend.
#include <chrono>

#include "journal/location.h"
#include "journal/postgres_store.h"
#include "journal/sqlite_store.h"
#include "journal/store.h"

namespace zdf {
namespace journal {

bool InDoubt(std::int64_t state) { return state == ZDF_JOURNAL_IN_PROGRESS || state == ZDF_JOURNAL_UNKNOWN; }

// The receipt is compared first, so a different text under a printed key is a conflict, not
// kPrinted. A state neither printed nor in doubt leaves the key free to claim again.
Claim JudgeClaim(std::int64_t state, bool sameReceipt) {
  if (!sameReceipt) return Claim::kConflict;
  if (state == ZDF_JOURNAL_PRINTED) return Claim::kPrinted;
  if (InDoubt(state)) return Claim::kInDoubt;
  return Claim::kClaimed;
}

std::unique_ptr<Store> OpenStore(const std::string& location, std::string* message) {
  if (IsDatabaseLocation(location)) return OpenPostgresStore(location, message);
  return OpenSqliteStore(location, message);
}

// Wall-clock time, so stamps from different processes can be compared, though a clock adjustment
// can make them go backwards.
std::int64_t NowMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace journal
}  // namespace zdf
