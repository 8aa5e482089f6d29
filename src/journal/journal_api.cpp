// Opening and closing a journal, reading it, and settling a receipt in doubt.
#include <cstring>
#include <new>

#include "journal/journal_handle.h"
#include "journal/limits.h"
#include "journal/location.h"

namespace zdf {
namespace journal {

namespace {

// Holds the reason for a failed open, when there is no handle to keep it in. Being per thread, it
// must be read on the thread that called open.
thread_local std::string openMessage;

}  // namespace

int Fail(zdf_journal* journal, int result, const std::string& message) {
  journal->message = message;
  return result;
}

int Succeed(zdf_journal* journal) {
  journal->message.clear();
  return ZDF_OK;
}

// Replaces the handle's message on success too, so an earlier call's error does not linger.
int Report(zdf_journal* journal, const Outcome& outcome) { return Fail(journal, outcome.code, outcome.message); }

// Tests for null before measuring the length. A key of 128 bytes passes and one of 129 is refused;
// the length counts bytes, not characters. The reason is already recorded when this returns false.
bool ValidKey(zdf_journal* journal, const char* key) {
  if (key == nullptr || key[0] == '\0') {
    Fail(journal, ZDF_E_ARGUMENT, "key: empty");
    return false;
  }
  if (std::strlen(key) > kMaxKey) {
    Fail(journal, ZDF_E_ARGUMENT, "key: longer than " + std::to_string(kMaxKey) + " bytes");
    return false;
  }
  return true;
}

}  // namespace journal
}  // namespace zdf

using namespace zdf::journal;

extern "C" {

// Hands out a journal only once its store is open; on every failure after the first check *out
// stays null. The caller owns the handle and ends it with zdf_journal_close.
int zdf_journal_open(const char* location, zdf_journal** out) {
  if (out == nullptr) return ZDF_E_ARGUMENT;
  *out = nullptr;
  if (location == nullptr || location[0] == '\0') {
    openMessage = "location: empty";
    return ZDF_E_ARGUMENT;
  }
  zdf_journal* journal = new (std::nothrow) zdf_journal;
  if (journal == nullptr) {
    openMessage = "out of memory";
    return ZDF_E_NO_MEMORY;
  }
  std::string message;
  journal->store = OpenStore(location, &message);
  if (journal->store == nullptr) {
    // Kept in the thread's message because the handle is deleted next.
    openMessage = message;
    delete journal;
    return ZDF_E_JOURNAL;
  }
  openMessage.clear();
  *out = journal;
  return ZDF_OK;
}

void zdf_journal_close(zdf_journal* journal) { delete journal; }

// The pointer refers to the string's own storage: it holds until the next call that changes that
// message, or until the journal is closed.
const char* zdf_journal_message(const zdf_journal* journal) {
  return journal != nullptr ? journal->message.c_str() : openMessage.c_str();
}

int zdf_journal_location_is_file(const char* location) {
  // The null test must come first, since the call builds a std::string from location.
  return location != nullptr && !IsDatabaseLocation(location) ? 1 : 0;
}

int zdf_journal_resolve(zdf_journal* journal, const char* key, int printed) {
  if (journal == nullptr) return ZDF_E_ARGUMENT;
  if (!ValidKey(journal, key)) return ZDF_E_ARGUMENT;
  return Report(journal, journal->store->Resolve(key, printed != 0));
}

// Reads the printer's fiscal status first and gives it to the store together with the key. If the
// reading fails, the store is not asked, and the journal passes on the printer call's code and
// words.
int zdf_journal_look(zdf_journal* journal, zdf_printer* printer, const char* key) {
  if (journal == nullptr) return ZDF_E_ARGUMENT;
  if (printer == nullptr) return Fail(journal, ZDF_E_ARGUMENT, "printer: NULL");
  if (!ValidKey(journal, key)) return ZDF_E_ARGUMENT;
  unsigned char status[kStatusBufferSize];
  std::size_t length = 0;
  int read = zdf_fiscal_status_raw(printer, status, sizeof status, &length);
  if (read != ZDF_OK) return Fail(journal, read, zdf_error_message(printer));
  // Built with the length, so a zero byte in the raw reply does not cut it short.
  return Report(journal, journal->store->Look(key, std::string(reinterpret_cast<const char*>(status), length)));
}

int zdf_journal_list(zdf_journal* journal, int state, zdf_journal_entry_fn fn, void* context) {
  if (journal == nullptr) return ZDF_E_ARGUMENT;
  if (fn == nullptr) return Fail(journal, ZDF_E_ARGUMENT, "fn: NULL");
  // Accepts -1 besides the journal's states and passes it to the store unchanged.
  if (state < -1 || state > ZDF_JOURNAL_NOT_TAKEN)
    return Fail(journal, ZDF_E_ARGUMENT, "state: not a journal state");
  return Report(journal, journal->store->List(state, fn, context));
}

int zdf_journal_show(zdf_journal* journal, const char* key, zdf_journal_entry_fn entry_fn,
                     zdf_journal_step_fn step_fn, void* context) {
  if (journal == nullptr) return ZDF_E_ARGUMENT;
  if (!ValidKey(journal, key)) return ZDF_E_ARGUMENT;
  return Report(journal, journal->store->Show(key, entry_fn, step_fn, context));
}

}  // extern "C"
