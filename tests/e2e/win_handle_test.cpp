// The Windows zdf.dll against dfsim, linked through its import library as an
// application links it: run under wine with "5" (COM5, which wine maps to
// dfsim's pty) or "6 PORT" (dfsim's TCP port on 127.0.0.1).  One whole
// receipt, a refusal with its number and UTF-8 description, the status read
// back strictly.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "checks.h"
#include "zdf.h"

namespace {
using zdf_win_test::Expect;
using zdf_win_test::ExpectText;
}  // namespace

int main(int argc, char** argv) {
  int port = argc > 1 ? std::atoi(argv[1]) : 5;
  zdf_printer* printer = nullptr;
  int opened = port == 6 && argc > 2
                   ? zdf_open_tcp("127.0.0.1", static_cast<unsigned>(std::atoi(argv[2])), 2000, 0, &printer)
                   : zdf_open_serial("COM5", 2000, 0, &printer);
  Expect(opened, ZDF_OK, "open");
  if (opened != ZDF_OK) {
    std::printf("open: %s\n", zdf_error_message(nullptr));
    return zdf_win_test::Report();
  }
  ExpectText(zdf_printer_name(printer), port == 6 ? (std::string("127.0.0.1:") + argv[2]).c_str() : "COM5",
             "printer name");

  zdf_item items[] = {{"HERBATA", "3", 'A', 115, 345, 0}, {"CHLEB ŻYTNI", "2", 'B', 350, 700, 50}};
  zdf_receipt receipt{};
  receipt.items = items;
  receipt.item_count = 2;
  receipt.closing.number = 1;
  receipt.closing.cashier = "KASA 1";
  receipt.closing.payment = 2000;
  receipt.closing.total = 995;
  zdf_receipt_result result{};
  Expect(zdf_print_receipt(printer, &receipt, &result), ZDF_OK, "zdf_print_receipt");
  Expect(result.outcome, ZDF_RECEIPT_PRINTED, "outcome");
  if (result.outcome != ZDF_RECEIPT_PRINTED) std::printf("receipt: %s\n", zdf_error_message(printer));

  Expect(zdf_set_verdicts(printer, 1), ZDF_OK, "verdicts on");
  Expect(zdf_receipt_item(printer, 1, &items[0]), ZDF_E_REFUSED, "item outside a receipt");
  Expect(zdf_printer_error(printer), 21, "its error number");
  ExpectText(zdf_describe(21), "Sekwencja odebrana przez drukarkę przy wyłączonym trybie transakcji",
             "its description in UTF-8");

  zdf_fiscal_status status{};
  Expect(zdf_fiscal_status_query(printer, &status), ZDF_OK, "fiscal status");
  Expect(status.counter, 1, "receipt counter");
  Expect(static_cast<long>(status.totals[4]), 995, "total of the rates");
  ExpectText(status.final_text, "ZDF00000001", "unique number");

  zdf_close(printer);

  // Opens that cannot succeed say so in Windows' own words, naming the port.
  zdf_printer* none = nullptr;
  Expect(zdf_open_serial("COM99", 300, 0, &none), ZDF_E_NO_DEVICE, "a missing COM port");
  Expect(std::strncmp(zdf_error_message(nullptr), "cannot open COM99: ", 19), 0, "its message");
  if (std::strncmp(zdf_error_message(nullptr), "cannot open COM99: ", 19) != 0) {
    std::printf("message: %s\n", zdf_error_message(nullptr));
  }
  Expect(zdf_open_tcp("printer.invalid", 4001, 300, 300, &none), ZDF_E_UNKNOWN_HOST, "an unknown host");
  ExpectText(zdf_error_message(nullptr), "connection to printer.invalid:4001: unknown host", "its message");
  Expect(none == nullptr, 1, "no handle after a failed open");
  return zdf_win_test::Report();
}
