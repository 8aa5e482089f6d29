// A printer's status as the API shows it: the fiscal status in words and
// numbers, its age, the queue, the last error and the link.
#ifndef ZDFD_STATUS_JSON_H
#define ZDFD_STATUS_JSON_H

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "printer_worker.h"

namespace zdfd {

nlohmann::json StatusJson(const std::string& id, const PrinterStatus& status,
                          std::chrono::steady_clock::time_point now);

// The fiscal status as JSON, amounts as decimal text in zloty.
nlohmann::json FiscalStatusJson(const zdf_fiscal_status& fiscal);

bool SameFiscalStatus(const zdf_fiscal_status& a, const zdf_fiscal_status& b);

// An amount of grosze as decimal zloty text: "12.50", "-0.05".
std::string Zloty(zdf_amount grosze);

}  // namespace zdfd

#endif
