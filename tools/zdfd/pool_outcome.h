// Where a pool's receipt goes after an attempt, decided in one place: from
// the answer of the member that printed it, or, when that member's lease
// lapsed, from what the journal holds under the receipt's key.
#ifndef ZDFD_POOL_OUTCOME_H
#define ZDFD_POOL_OUTCOME_H

#include <string>

#include "job.h"
#include "zdf_journal.h"

namespace zdfd {

// The row's next state (a kPool* of pool_queue.h) after its member's
// attempt answered answer: final when the receipt printed, was refused or
// is in doubt; queued again when nothing reached the paper.
const char* StateAfter(const Answer& answer);

// What the journal holds under a lapsed receipt's key.
struct JournalView {
  bool found = false;
  zdf_journal_state state = ZDF_JOURNAL_IN_PROGRESS;
  bool closingRecorded = false;  // the closing may have gone out
  int printerError = 0;
};

// What to do with a receipt whose member stopped renewing its lease.
struct LapsedVerdict {
  const char* state;  // a kPool* state
  bool releaseKey;    // resolve the journal's claim as not printed first
  Answer answer;      // the outcome a reader is told, empty for queued
};
LapsedVerdict JudgeLapsed(const JournalView& view, const std::string& key);

}  // namespace zdfd

#endif
