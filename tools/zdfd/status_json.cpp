/*
 * Turns what a worker knows of its printer into the JSON the API shows. StatusJson builds the
 * whole object and calls FiscalStatusJson once a fiscal status has been read; that one writes
 * rates with Percent and amounts with Zloty, in integer arithmetic so that nothing is rounded.
 * SameFiscalStatus compares two readings by value.
 */
#include "status_json.h"

#include <cstdio>
#include <cstring>

namespace zdfd {
namespace {

// The names of the eight status numbers, in the order of zdf_fiscal_status.
const char* const kFieldNames[8] = {"receipt_open", "error_mode", "last_error", "cashier_logged_in",
                                    "year",         "month",      "day",        "fiscal_mode"};

// Two digits follow the point: 2300 gives 23.00 and 805 gives 8.05. The sign is not split off as
// in Zloty, so a rate must be zero or more.
std::string Percent(zdf_amount hundredths) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(hundredths / 100),
                static_cast<long long>(hundredths % 100));
  return text;
}

}  // namespace

std::string Zloty(zdf_amount grosze) {
  // Subtracting from zero in unsigned arithmetic gets the magnitude even of the lowest value,
  // whose plain negation would overflow. The sign is printed apart because -7 / 100 is 0 and would
  // lose it.
  unsigned long long magnitude =
      grosze < 0 ? 0ULL - static_cast<unsigned long long>(grosze) : static_cast<unsigned long long>(grosze);
  char text[40];
  std::snprintf(text, sizeof text, "%s%llu.%02llu", grosze < 0 ? "-" : "", magnitude / 100, magnitude % 100);
  return text;
}

nlohmann::json FiscalStatusJson(const zdf_fiscal_status& f) {
  nlohmann::json fields = nlohmann::json::object();
  for (int i = 0; i < 8; ++i) fields[kFieldNames[i]] = f.fields[i];
  nlohmann::json rates = nlohmann::json::array(), totals = nlohmann::json::array();
  // The bound of seven holds whatever rate_count says; a count of 3 gives the letters A, B and C.
  for (unsigned i = 0; i < f.rate_count && i < 7; ++i) {
    std::string letter(1, static_cast<char>('A' + i));
    rates.push_back({{"rate", letter}, {"percent", Percent(f.rates[i])}});
    totals.push_back({{"rate", letter}, {"total", Zloty(f.totals[i])}});
  }
  char date[16];
  // The remainders keep each part to two digits, so the text fits the buffer: 25, 3 and 7 give
  // 2025-03-07.
  std::snprintf(date, sizeof date, "20%02u-%02u-%02u", f.fields[4] % 100u, f.fields[5] % 100u, f.fields[6] % 100u);
  std::string words = std::string(f.fields[0] ? "a receipt is open" : "no receipt open") + ", " +
                      (f.fields[3] ? "a cashier is logged in" : "no cashier logged in") + ", last error " +
                      std::to_string(f.fields[2]);
  return {{"summary", words},
          {"receipt_open", f.fields[0] != 0},
          {"cashier_logged_in", f.fields[3] != 0},
          {"date", date},
          {"fields", fields},
          {"rates", rates},
          {"totals", totals},
          {"receipts", f.counter},
          {"cash", Zloty(f.cash)},
          {"unique_number", f.final_text}};
}

// A memcmp of the whole struct would also see padding and the bytes after the end of final_text,
// so the members are compared one by one.
bool SameFiscalStatus(const zdf_fiscal_status& a, const zdf_fiscal_status& b) {
  if (std::memcmp(a.fields, b.fields, sizeof a.fields) != 0 || a.rate_count != b.rate_count ||
      a.counter != b.counter || a.cash != b.cash || std::strcmp(a.final_text, b.final_text) != 0)
    return false;
  for (int i = 0; i < 7; ++i) {
    if (a.rates[i] != b.rates[i]) return false;
  }
  for (int i = 0; i < 8; ++i) {
    if (a.totals[i] != b.totals[i]) return false;
  }
  return true;
}

nlohmann::json StatusJson(const std::string& id, const PrinterStatus& status,
                          std::chrono::steady_clock::time_point now) {
  nlohmann::json out = {{"id", id},
                        {"link_up", status.linkUp},
                        {"queue", {{"waiting", status.queued}, {"running", status.running}}},
                        {"last_error", nullptr}};
  if (status.lastResult != ZDF_OK) {
    out["last_error"] = {{"result", status.lastResult},
                         {"result_text", zdf_result_text(status.lastResult)},
                         {"message", status.lastError}};
  }
  // The reading does not depend on link_up, so an old one can show while the link is down. Its age
  // comes from the steady clock, which a change of the wall clock does not move: 1.5 seconds gives
  // 1500.
  if (status.known) {
    out["status"] = FiscalStatusJson(status.fiscal);
    out["status_age_ms"] = std::chrono::duration_cast<std::chrono::milliseconds>(now - status.readAt).count();
    out["status_read_at_ms"] = status.readAtUnixMs;
  } else {
    // Before the first reading the keys are null, not absent.
    out["status"] = nullptr;
    out["status_age_ms"] = nullptr;
    out["status_read_at_ms"] = nullptr;
  }
  return out;
}

}  // namespace zdfd
