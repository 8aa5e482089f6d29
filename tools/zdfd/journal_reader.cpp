/*
 * Answers questions about receipts straight from the journal and turns its entries into the JSON
 * the API returns. Show looks up one receipt with its steps, while List walks the entries and
 * filters them. Both take the mutex first, get the shared handle from Open and keep the lock until
 * the answer is built, so one call at a time uses the handle. The journal library reports through
 * plain function pointers, so each call passes a small struct as the context in which its
 * callbacks collect results.
 */
#include "journal_reader.h"

#include <ctime>

#include "entry_counters.h"
#include "errors.h"
#include "service_limits.h"
#include "local_day.h"
#include "status_json.h"
#include "zdf_receipt_json.hpp"

namespace zdfd {
namespace {

struct Shown {
  std::string printer;
  nlohmann::json entry;
  nlohmann::json steps = nlohmann::json::array();
};

struct Listing {
  std::string prefix, state, day;
  nlohmann::json receipts = nlohmann::json::array();
  bool truncated = false;
};

}  // namespace

std::string JournalKey(const std::string& printer, const std::string& key) { return printer + "/" + key; }

const char* StateName(zdf_journal_state state) {
  switch (state) {
    case ZDF_JOURNAL_PRINTED: return "printed";
    case ZDF_JOURNAL_REFUSED: return "refused";
    case ZDF_JOURNAL_NOT_STARTED: return "not-started";
    case ZDF_JOURNAL_NOT_PRINTED: return "not-printed";
    case ZDF_JOURNAL_INTERRUPTED: return "interrupted";
    case ZDF_JOURNAL_NOT_TAKEN: return "not-taken";
    // A receipt still in progress and one with an unknown outcome look alike in the API's state;
    // EntryJson's journal_state tells them apart.
    case ZDF_JOURNAL_IN_PROGRESS:
    case ZDF_JOURNAL_UNKNOWN: return "in-doubt";
  }
  // Reached by a value outside the cases above, which therefore counts as in doubt.
  return "in-doubt";
}

nlohmann::json EntryJson(const zdf_journal_entry& entry, const std::string& printer) {
  std::string key = entry.key;
  // The journal stores "printer/key", so for printer "till1" the stored "till1/A7" is shown as
  // "A7". rfind from position 0 is a prefix test; a key without the prefix is left whole.
  if (key.rfind(printer + "/", 0) == 0) key = key.substr(printer.size() + 1);
  // With exceptions off, text that is not JSON gives a discarded value instead of a throw, and the
  // stored text is then returned as a JSON string.
  nlohmann::json receipt = nlohmann::json::parse(entry.receipt, nullptr, false);
  nlohmann::json out = {{"key", key},
                        {"printer", printer},
                        {"state", StateName(entry.state)},
                        {"journal_state", entry.state == ZDF_JOURNAL_IN_PROGRESS ? "in-progress"
                                          : entry.state == ZDF_JOURNAL_UNKNOWN   ? "unknown"
                                                                                 : StateName(entry.state)},
                        {"created_ms", entry.created_us / 1000},
                        {"updated_ms", entry.updated_us / 1000},
                        {"total", Zloty(entry.total)},
                        {"receipt", receipt.is_discarded() ? nlohmann::json(entry.receipt) : receipt}};
  if (entry.printer_error != 0) {
    out["printer_error"] = entry.printer_error;
    out["printer_error_text"] = zdf_describe(entry.printer_error);
  }
  if (entry.status_looked != nullptr && entry.status_looked[0] != '\0') out["status_looked"] = entry.status_looked;
  AddCounters(entry, &out);
  return out;
}

JournalReader::~JournalReader() {
  if (journal_ != nullptr) zdf_journal_close(journal_);
}

// Opens the journal on first use and keeps it open. A failure leaves journal_ null, so the next
// request tries again. The caller must hold mutex_ and reads error only when null comes back.
zdf_journal* JournalReader::Open(Answer* error) {
  if (journal_ == nullptr && zdf_journal_open(path_.c_str(), &journal_) != ZDF_OK) {
    *error = LibraryError(ZDF_E_JOURNAL, zdf_journal_message(nullptr), 0);
    journal_ = nullptr;
  }
  return journal_;
}

Answer JournalReader::Show(const std::string& printer, const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  Answer error;
  zdf_journal* journal = Open(&error);
  if (journal == nullptr) return error;
  Shown shown;
  shown.printer = printer;
  int result = zdf_journal_show(
      journal, JournalKey(printer, key).c_str(),
      [](void* context, const zdf_journal_entry* entry) {
        auto* s = static_cast<Shown*>(context);
        s->entry = EntryJson(*entry, s->printer);
        return 0;
      },
      [](void* context, const zdf_journal_step* step) {
        auto* s = static_cast<Shown*>(context);
        nlohmann::json one = {{"time_ms", step->time_us / 1000},
                              {"step", zdf::receipt_json::StepName(step->step)},
                              {"item", step->item},
                              {"phase", step->verdict ? "verdict" : "written"}};
        // The result fields belong to verdicts only; a step of phase "written" goes out without
        // them.
        if (step->verdict) {
          one["result"] = step->result;
          one["result_text"] = zdf_result_text(step->result);
          if (step->printer_error != 0) one["printer_error"] = step->printer_error;
        }
        s->steps.push_back(one);
        return 0;
      },
      &shown);
  if (result == ZDF_E_NO_SUCH_KEY)
    return ServiceError(404, "no-such-key", "the journal holds no receipt under the key " + key + " on " + printer);
  if (result != ZDF_OK) return LibraryError(result, zdf_journal_message(journal), 0);
  shown.entry["steps"] = shown.steps;
  return {200, shown.entry};
}

Answer JournalReader::List(const std::string& printer, const std::string& stateName, const std::string& day) {
  std::lock_guard<std::mutex> lock(mutex_);
  Answer error;
  zdf_journal* journal = Open(&error);
  if (journal == nullptr) return error;
  // The slash in the prefix keeps "till1" from matching the keys of "till10".
  Listing listing{printer + "/", stateName, day};
  int result = zdf_journal_list(
      journal, -1,
      [](void* context, const zdf_journal_entry* entry) {
        auto* l = static_cast<Listing*>(context);
        if (std::string(entry->key).rfind(l->prefix, 0) != 0) return 0;
        // States are compared by their API names, so "in-doubt" finds both in-progress and unknown
        // entries.
        if (!l->state.empty() && l->state != StateName(entry->state)) return 0;
        if (!l->day.empty() && l->day != LocalDay(entry->created_us)) return 0;
        // Tested after the filters, so truncated means that one more matching receipt exists; a
        // list that exactly fills the limit is not truncated.
        if (l->receipts.size() >= kMaxListedReceipts) {
          l->truncated = true;
          return 1;
        }
        nlohmann::json one = EntryJson(*entry, l->prefix.substr(0, l->prefix.size() - 1));
        one.erase("receipt");
        l->receipts.push_back(one);
        return 0;
      },
      &listing);
  if (result != ZDF_OK) return LibraryError(result, zdf_journal_message(journal), 0);
  return {200, {{"receipts", listing.receipts}, {"truncated", listing.truncated}}};
}

}  // namespace zdfd
