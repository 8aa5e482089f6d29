// The counters of a fiscal status as the journal kept it (the printer's raw
// reply), so that a receipt in doubt is judged by what the printer counted
// before it and when someone looked.
#ifndef ZDFD_ENTRY_COUNTERS_H
#define ZDFD_ENTRY_COUNTERS_H

#include <nlohmann/json.hpp>
#include <string>

#include "zdf_journal.h"

namespace zdfd {

// {"receipts": N, "totals": [{"rate": "A", "total": "7.00"}...], "sum", "cash"},
// or null when raw is not a fiscal status reply of the usual layout.
nlohmann::json CountersOfRawStatus(const std::string& raw);

// Adds counters_before and counters_looked to an entry's JSON for the
// statuses the journal kept and that read as above.
void AddCounters(const zdf_journal_entry& entry, nlohmann::json* out);

}  // namespace zdfd

#endif
