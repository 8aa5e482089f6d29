// status and identity: what the printer says about itself.
#include <cstdio>

#include "amount.h"
#include "command_table.h"

namespace dfcli {
namespace {

// At least two hex digits, so 5 gives "0x05"; the buffer has room for five digits and the
// terminating null.
std::string Hex2(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

// Bit 0x04 is the library's verdict bit; the others are named as the printer
// sets them.
void ReportEnq(Session& s) {
  unsigned status = 0;
  s.Check(zdf_enq(s.Printer(), &status), "ENQ");
  // Each bit is tested by itself: 0x0E (0x08 + 0x04 + 0x02) reads as last command executed, a
  // receipt open and a cashier logged in, with bit 0x01 clear.
  bool executed = (status & 0x04) != 0, receiptOpen = (status & 0x08) != 0, cashier = (status & 0x02) != 0;
  s.Data()["enq"] = {{"status", status},
                     {"last_command_executed", executed},
                     {"receipt_open", receiptOpen},
                     {"cashier_logged_in", cashier},
                     {"bit_0x01", (status & 0x01) != 0}};
  s.Say("ENQ           " + Hex2(status) + ": last command " + (executed ? "executed" : "NOT executed") + ", " +
        (receiptOpen ? "a receipt is open" : "no receipt open") + ", " +
        (cashier ? "a cashier is logged in" : "no cashier logged in") + ((status & 0x01) ? ", bit 0x01 set" : ""));
}

void ReportDle(Session& s) {
  unsigned byte = 0;
  s.Check(zdf_dle(s.Printer(), &byte), "DLE");
  s.Data()["dle"] = byte;
  // The character is added only for printable ASCII, 0x20 to 0x7E, so that a control byte never
  // reaches the terminal: 0x41 shows as "0x41 'A'", 0x10 as "0x10" alone.
  s.Say("DLE           " + Hex2(byte) + (byte >= 0x20 && byte < 0x7F ? std::string(" '") + char(byte) + "'" : "") +
        ": the printer answers");
}

// One query feeds both the JSON and the lines for people, so the two describe the same moment.
void ReportFiscalStatus(Session& s) {
  zdf_fiscal_status f{};
  s.Check(zdf_fiscal_status_query(s.Printer(), &f), "fiscal status");
  // The order is that of f.fields, and the lines below use the same indexes by number: 0 receipt,
  // 1 error mode, 3 cashier, 4 to 6 the date, 7 fiscal mode. A change here must be made there too.
  static const char* const kFieldNames[8] = {"receipt_open", "error_mode", "last_error", "cashier_logged_in",
                                             "year",         "month",      "day",        "fiscal_mode"};
  nlohmann::json fields = nlohmann::json::object();
  for (int i = 0; i < 8; ++i) fields[kFieldNames[i]] = f.fields[i];
  nlohmann::json rates = nlohmann::json::array(), totals = nlohmann::json::array();
  std::string ratesLine, totalsLine;
  // Stops at the count the reply gives, and at ZDF_MAX_TAX_RATES whatever that count is. The index
  // becomes the rate's letter, 0 for A and 1 for B, and rates and totals are walked together so
  // that a letter means the same rate in both.
  for (unsigned i = 0; i < f.rate_count && i < ZDF_MAX_TAX_RATES; ++i) {
    std::string letter(1, static_cast<char>('A' + i));
    rates.push_back({{"rate", letter}, {"percent", FormatPercent(f.rates[i])}});
    totals.push_back({{"rate", letter}, {"total", FormatZloty(f.totals[i])}});
    ratesLine += (i == 0 ? "" : "  ") + letter + " " + FormatPercent(f.rates[i]);
    totalsLine += (i == 0 ? "" : "  ") + letter + " " + FormatZloty(f.totals[i]);
  }
  s.Data()["fiscal_status"] = {{"fields", fields},
                               {"rates", rates},
                               {"totals", totals},
                               {"receipts", f.counter},
                               {"cash", FormatZloty(f.cash)},
                               {"unique_number", f.final_text}};
  char date[32];
  // Only the last two digits of the year are used, after a fixed "20": year 25, month 3, day 7
  // gives "2025-03-07", and a year of 2025 would give the same.
  std::snprintf(date, sizeof date, "20%02u-%02u-%02u", f.fields[4] % 100u, f.fields[5], f.fields[6]);
  s.Say(std::string("receipt       ") + (f.fields[0] ? "open" : "none open") + ", error mode " +
        std::to_string(f.fields[1]) + ", cashier " + (f.fields[3] ? "logged in" : "none"));
  s.Say(std::string("date          ") + date + ", fiscal mode " + std::to_string(f.fields[7]));
  s.Say("rates         " + ratesLine);
  s.Say("totals        " + totalsLine);
  s.Say("receipts      " + std::to_string(f.counter));
  s.Say("cash          " + FormatZloty(f.cash));
  s.Say(std::string("unique number ") + f.final_text);
}

void ReportLastError(Session& s) {
  int number = 0;
  s.Check(zdf_error_number(s.Printer(), &number), "last error number");
  // An empty description leaves the bare number in the line, without a colon; the JSON keeps the
  // empty string.
  std::string description = zdf_describe(number);
  s.Data()["last_error"] = {{"number", number}, {"description", description}};
  // 0 is both "none yet" and the printer's number for an unknown command.
  s.Say("last error    " + std::to_string(number) + (number == 0 ? " (none yet, or: " + description + ")"
                                                    : description.empty() ? "" : ": " + description));
}

}  // namespace

void AddStatusCommands(CLI::App& app, CommandTable& table) {
  CLI::App* status = app.add_subcommand(
      "status", "ENQ and DLE in words, the decoded fiscal status, the last error number with its description");
  table.Add(status, "status", [] {
    Plan plan;
    // The order here is the order of the printed lines. A failed Check in one part throws Stopped
    // and ends the command for this printer, but what earlier parts stored with Say and Data stays
    // in its result.
    plan.perPrinter = [](Session& s) {
      s.Say("printer       " + std::string(zdf_printer_name(s.Printer())));
      ReportEnq(s);
      ReportDle(s);
      ReportFiscalStatus(s);
      ReportLastError(s);
    };
    return plan;
  });

  CLI::App* identity = app.add_subcommand("identity", "the printer's type and version");
  table.Add(identity, "identity", [] {
    Plan plan;
    plan.perPrinter = [](Session& s) {
      // Zeroed before the query, and read only after Check has let a successful result through.
      zdf_identity id{};
      s.Check(zdf_identity_query(s.Printer(), &id), "identity");
      s.Data()["type"] = id.type;
      s.Data()["version"] = id.version;
      s.Say(std::string("type    ") + id.type);
      s.Say(std::string("version ") + id.version);
    };
    return plan;
  });
}

}  // namespace dfcli
