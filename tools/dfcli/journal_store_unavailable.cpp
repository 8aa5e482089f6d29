// dfcli built without libzorbikdf_journal: a journal cannot be opened, so
// none of the calls below is ever reached.
#include "journal_store.h"

namespace dfcli {

bool Journal::BuiltIn() { return false; }

Journal::Journal(const std::string& path) : path_(path) { throw JournalError(kNotBuilt); }

Journal::~Journal() = default;

bool Journal::IsFile(const std::string&) { return true; }

int Journal::PrintOnce(zdf_printer*, const std::string&, const zdf_receipt*, zdf_receipt_result*, bool*) {
  return ZDF_E_UNSUPPORTED;
}
int Journal::List(int, std::vector<JournalEntry>*) { return ZDF_E_UNSUPPORTED; }
int Journal::Show(const std::string&, JournalEntry*, std::vector<zdf_journal_step>*) { return ZDF_E_UNSUPPORTED; }
int Journal::Resolve(const std::string&, bool) { return ZDF_E_UNSUPPORTED; }
int Journal::Look(zdf_printer*, const std::string&) { return ZDF_E_UNSUPPORTED; }
std::string Journal::Message() const { return kNotBuilt; }

}  // namespace dfcli
