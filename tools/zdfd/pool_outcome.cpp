#include "pool_outcome.h"

#include "errors.h"
#include "pool_queue.h"

namespace zdfd {

const char* StateAfter(const Answer& answer) {
  if (answer.status == 200) return kPoolPrinted;
  if (answer.status == 409 && answer.body.value("state", "") == "in-doubt") return kPoolInDoubt;
  // A printer's refusal, or a receipt this printer cannot take (the key
  // used for another receipt in the journal): sending it again elsewhere
  // would be refused alike.
  if (answer.status >= 400 && answer.status < 500) return kPoolRefused;
  // Not started, interrupted, not taken, the journal or the link down:
  // nothing is on the paper, so another member may print it.
  return kPoolQueued;
}

LapsedVerdict JudgeLapsed(const JournalView& view, const std::string& key) {
  if (!view.found) return {kPoolQueued, false, {}};
  switch (view.state) {
    case ZDF_JOURNAL_PRINTED:
      return {kPoolPrinted, false, {200, {{"key", key}, {"state", "printed"}, {"already", false}}}};
    case ZDF_JOURNAL_REFUSED: {
      Answer refused = LibraryError(ZDF_E_REFUSED, "the printer refused the receipt", view.printerError);
      refused.body["key"] = key;
      refused.body["state"] = "refused";
      return {kPoolRefused, false, refused};
    }
    case ZDF_JOURNAL_NOT_STARTED:
    case ZDF_JOURNAL_NOT_PRINTED:
    case ZDF_JOURNAL_INTERRUPTED:
    case ZDF_JOURNAL_NOT_TAKEN:
      return {kPoolQueued, false, {}};
    case ZDF_JOURNAL_IN_PROGRESS:
      // Its member died (or lost the database) while sending it: before the
      // closing's record nothing can be on the paper, and the journal's
      // claim is released so that another member prints it; the attempt, if
      // it still runs, writes nothing more once its claim is gone.
      if (!view.closingRecorded) return {kPoolQueued, true, {}};
      break;
    case ZDF_JOURNAL_UNKNOWN:
      // Only an operator may say it is not on the paper.
      break;
  }
  Answer doubt = ServiceError(409, "in-doubt",
                              "the closing of the receipt may have been written when its member stopped: look at the "
                              "printer's paper, then resolve the journal's key");
  doubt.body["key"] = key;
  doubt.body["state"] = "in-doubt";
  return {kPoolInDoubt, false, doubt};
}

}  // namespace zdfd
