// What a zdf_journal handle holds, shared by the files that implement the
// journal's functions.
#ifndef ZORBIKDF_JOURNAL_JOURNAL_HANDLE_H
#define ZORBIKDF_JOURNAL_JOURNAL_HANDLE_H

#include <memory>
#include <string>

#include "journal/store.h"
#include "zdf_journal.h"

struct zdf_journal {
  std::unique_ptr<zdf::journal::Store> store;
  std::string message;
};

namespace zdf {
namespace journal {

// The one place a journal call records its outcome: sets the handle's
// message and passes result on.
int Fail(zdf_journal* journal, int result, const std::string& message);
int Succeed(zdf_journal* journal);
int Report(zdf_journal* journal, const Outcome& outcome);

// A key the journal accepts: 1 to kMaxKey bytes.
bool ValidKey(zdf_journal* journal, const char* key);

}  // namespace journal
}  // namespace zdf

#endif
