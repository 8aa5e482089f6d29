/*
 * Maps library results to the process's exit status and to the word that names a failure. ExitFor
 * groups results into statuses, KindOf words a status, and KindFor goes through both unless a
 * result has a word of its own.
 */
#include "exit_status.h"

#include "zdf.h"
#include "zdf_journal.h"

namespace dfcli {

ExitStatus ExitFor(int result) {
  switch (result) {
    case ZDF_OK: return kExitOk;
    case ZDF_E_REFUSED: return kExitRefused;
    case ZDF_E_ARGUMENT:
    case ZDF_E_UNSUPPORTED:
    case ZDF_E_KEY_CONFLICT:
    case ZDF_E_NO_SUCH_KEY: return kExitBadInput;
    case ZDF_E_IN_DOUBT:
    case ZDF_E_UNRECORDED: return kExitUnknownOutcome;
    // ZDF_E_JOURNAL ends here too, so it exits with 3 while KindFor still calls it "journal".
    default: return kExitLink;
  }
}

const char* KindOf(ExitStatus status) {
  switch (status) {
    case kExitOk: return "ok";
    case kExitRefused: return "refused";
    case kExitBadInput: return "input";
    case kExitLink: return "link";
    case kExitUnknownOutcome: return "unknown_outcome";
  }
  return "unknown";
}

const char* KindFor(int result) {
  switch (result) {
    case ZDF_E_IN_DOUBT: return "in_doubt";
    case ZDF_E_KEY_CONFLICT: return "key_conflict";
    case ZDF_E_JOURNAL: return "journal";
    case ZDF_E_UNRECORDED: return "unrecorded";
    default: return KindOf(ExitFor(result));
  }
}

}  // namespace dfcli
