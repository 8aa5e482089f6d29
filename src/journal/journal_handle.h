// What a zdf_journal handle holds, shared by the files that implement the
// journal's functions.
#ifndef ZORBIKDF_JOURNAL_JOURNAL_HANDLE_H
#define ZORBIKDF_JOURNAL_JOURNAL_HANDLE_H

#include <string>

#include "journal/journal_db.h"
#include "zdf_journal.h"

struct zdf_journal {
  zdf::journal::Database db;
  std::string path;
  std::string message;
};

namespace zdf {
namespace journal {

// The one place a journal call records its outcome: sets the handle's
// message and passes result on.
int Fail(zdf_journal* journal, int result, const std::string& message);
int Succeed(zdf_journal* journal);
// "journal PATH: <SQLite's words>" for a failed statement.
int FailDatabase(zdf_journal* journal, const char* doing);

// A key the journal accepts: 1 to 128 bytes.
bool ValidKey(zdf_journal* journal, const char* key);

}  // namespace journal
}  // namespace zdf

#endif
