/*
 * Wraps the library's journal handle in a class that opens it on construction and closes it on
 * destruction. The calls that work on receipts pass the handle on and return the library's result
 * code, and Message gives the handle's text. Entries and steps arrive through callbacks, which
 * find their destination in the context pointer and copy each record there.
 */
#include "journal_store.h"

namespace dfcli {
namespace {

JournalEntry Copy(const zdf_journal_entry& e) {
  JournalEntry entry;
  entry.key = e.key;
  entry.printer = e.printer;
  entry.state = e.state;
  entry.createdUs = e.created_us;
  entry.updatedUs = e.updated_us;
  entry.total = e.total;
  entry.receipt = e.receipt;
  entry.statusBefore = e.status_before;
  entry.statusLooked = e.status_looked;
  entry.printerError = e.printer_error;
  return entry;
}

}  // namespace

bool Journal::BuiltIn() { return true; }

Journal::Journal(const std::string& path) : path_(path) {
  // A constructor that throws leaves no object, so the destructor does not run; the message is
  // asked for without a handle.
  if (zdf_journal_open(path.c_str(), &journal_) != ZDF_OK) throw JournalError(zdf_journal_message(nullptr));
}

Journal::~Journal() { zdf_journal_close(journal_); }

bool Journal::IsFile(const std::string& location) { return zdf_journal_location_is_file(location.c_str()) != 0; }

int Journal::PrintOnce(zdf_printer* printer, const std::string& key, const zdf_receipt* receipt,
                       zdf_receipt_result* result, bool* already) {
  // The library reports through an int, turned into a bool here; *already is written whatever rc
  // is.
  int printedBefore = 0;
  int rc = zdf_print_receipt_once(printer, journal_, key.c_str(), receipt, result, &printedBefore);
  *already = printedBefore != 0;
  return rc;
}

int Journal::List(int state, std::vector<JournalEntry>* entries) {
  // Entries are appended and the vector is not cleared, so two calls can fill one list, as the
  // in-doubt listing does.
  auto collect = [](void* context, const zdf_journal_entry* e) {
    static_cast<std::vector<JournalEntry>*>(context)->push_back(Copy(*e));
    return 0;
  };
  return zdf_journal_list(journal_, state, collect, entries);
}

int Journal::Show(const std::string& key, JournalEntry* entry, std::vector<zdf_journal_step>* steps) {
  // The callbacks share a single context pointer, so both destinations travel in one struct.
  struct Shown {
    JournalEntry* entry;
    std::vector<zdf_journal_step>* steps;
  } shown{entry, steps};
  auto onEntry = [](void* context, const zdf_journal_entry* e) {
    *static_cast<Shown*>(context)->entry = Copy(*e);
    return 0;
  };
  auto onStep = [](void* context, const zdf_journal_step* step) {
    static_cast<Shown*>(context)->steps->push_back(*step);
    return 0;
  };
  return zdf_journal_show(journal_, key.c_str(), onEntry, onStep, &shown);
}

int Journal::Resolve(const std::string& key, bool printed) {
  return zdf_journal_resolve(journal_, key.c_str(), printed ? 1 : 0);
}

int Journal::Look(zdf_printer* printer, const std::string& key) {
  return zdf_journal_look(journal_, printer, key.c_str());
}

std::string Journal::Message() const { return zdf_journal_message(journal_); }

}  // namespace dfcli
