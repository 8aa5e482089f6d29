// The receipt journal as dfcli uses it: one open journal file and the calls
// of zdf_journal.h, with what they give copied into values.  journal_store.cpp
// is built over libzorbikdf_journal; where that library is not built (no
// SQLite), journal_store_unavailable.cpp takes its place and refuses to open
// a journal, so that the commands still exist and say why they cannot work.
#ifndef DFCLI_JOURNAL_STORE_H
#define DFCLI_JOURNAL_STORE_H

#include <stdexcept>
#include <string>
#include <vector>

#include "zdf.h"
#include "zdf_journal.h"

namespace dfcli {

// The journal file cannot be used: exit status 3, nothing was sent.
class JournalError : public std::runtime_error {
 public:
  explicit JournalError(const std::string& message) : std::runtime_error(message) {}
};

struct JournalEntry {
  std::string key;
  std::string printer;
  zdf_journal_state state = ZDF_JOURNAL_IN_PROGRESS;
  zdf_amount createdUs = 0;
  zdf_amount updatedUs = 0;
  zdf_amount total = 0;
  std::string receipt;       // as JSON
  std::string statusBefore;  // raw fiscal status bytes, empty if none
  std::string statusLooked;
  int printerError = 0;
};

class Journal {
 public:
  // What a dfcli built without the journal says to every journal command.
  static constexpr const char kNotBuilt[] =
      "this dfcli was built without the receipt journal (it needs SQLite's libsqlite3-dev when it is built)";
  // Whether this dfcli was built with the journal.
  static bool BuiltIn();

  // Opens (creating when absent) the journal at path.  Throws JournalError
  // when the file cannot serve as one, or this dfcli was built without the
  // journal.
  explicit Journal(const std::string& path);
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // A location that names a file (not a database), whose absence a journal
  // command refuses instead of making an empty journal.
  static bool IsFile(const std::string& location);

  const std::string& Path() const { return path_; }
  // Each returns the library's result; Message() says why for a failure.
  int PrintOnce(zdf_printer* printer, const std::string& key, const zdf_receipt* receipt,
                zdf_receipt_result* result, bool* already);
  // state -1: every receipt; oldest first.
  int List(int state, std::vector<JournalEntry>* entries);
  int Show(const std::string& key, JournalEntry* entry, std::vector<zdf_journal_step>* steps);
  int Resolve(const std::string& key, bool printed);
  int Look(zdf_printer* printer, const std::string& key);
  std::string Message() const;

 private:
  zdf_journal* journal_ = nullptr;
  std::string path_;
};

}  // namespace dfcli

#endif
