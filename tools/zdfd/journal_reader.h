// The journal as the HTTP side reads it: one handle shared under a lock, for
// the answers that come from the journal alone (a receipt's outcome, lists).
// Whatever changes a receipt runs on its printer's worker instead.
#ifndef ZDFD_JOURNAL_READER_H
#define ZDFD_JOURNAL_READER_H

#include <mutex>
#include <string>

#include "job.h"

namespace zdfd {

// The journal's key of a client's key on a printer.
std::string JournalKey(const std::string& printer, const std::string& key);

// The state's name in the API: printed, refused, not-started, not-printed,
// interrupted, in-doubt.
const char* StateName(zdf_journal_state state);

// An entry (and its steps when given) as the API shows it.
nlohmann::json EntryJson(const zdf_journal_entry& entry, const std::string& printer);

class JournalReader {
 public:
  explicit JournalReader(std::string path) : path_(std::move(path)) {}
  ~JournalReader();
  JournalReader(const JournalReader&) = delete;
  JournalReader& operator=(const JournalReader&) = delete;

  // A receipt with its steps: 200, or 404 when the key is unknown.
  Answer Show(const std::string& printer, const std::string& key);
  // The printer's receipts, oldest first: stateName "" for all (or one of
  // StateName's), day "" or "YYYY-MM-DD" in local time.
  Answer List(const std::string& printer, const std::string& stateName, const std::string& day);

 private:
  zdf_journal* Open(Answer* error);

  std::string path_;
  std::mutex mutex_;
  zdf_journal* journal_ = nullptr;
};

}  // namespace zdfd

#endif
