// two_printers (C++): one receipt on each of two printers from one process,
// through zdf.hpp.  Each printer is a zdf::Printer of its own, driven from a
// thread of its own at the same time; a printer that cannot be opened does
// not keep the other from printing.
//
//   two_printers_cpp PRINTER1 PRINTER2
//
// A PRINTER is a serial device ("/dev/ttyUSB0", "COM3") or HOST:PORT of a
// raw-TCP serial-port server.  The exit status is 0 when both receipts were
// printed.
#include <charconv>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "zdf.hpp"

namespace {

// HOST:PORT is a TCP link; anything else is a serial device.
zdf::Printer Open(std::string_view where, std::error_code& error, std::string& why) {
  std::size_t colon = where.rfind(':');
  zdf::Printer printer;
  if (colon == std::string_view::npos || where.empty() || where.front() == '/') {
    printer = zdf::Printer::Serial(where, {}, error);
  } else {
    unsigned port = 0;
    std::string_view digits = where.substr(colon + 1);
    auto [end, parsed] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (parsed != std::errc() || end != digits.data() + digits.size() || digits.empty() || port > 65535) {
      error = make_error_code(ZDF_E_ARGUMENT);
      why = "not HOST:PORT with a port number up to 65535";
      return printer;
    }
    printer = zdf::Printer::Tcp(where.substr(0, colon), port, {}, error);
  }
  if (error) why = zdf::Printer::open_message();
  return printer;
}

zdf::Receipt Sale(std::string till) {
  zdf::Receipt receipt;
  receipt.header_lines = {std::move(till)};
  receipt.items = {
      {"Chleb żytni", "2", 'A', 350, 700, 0},
      {"Masło ekstra", "1", 'B', 799, 799, 100},
  };
  receipt.closing.number = 1;
  receipt.closing.cashier = "KASA";
  receipt.closing.payment = 2000;
  receipt.closing.total = 1399;
  return receipt;
}

// The step a receipt ended at, as "item 2" or "the closing".
std::string StepName(const zdf::ReceiptResult& result) {
  switch (result.step) {
    case zdf::Step::check:
      return "the check";
    case zdf::Step::header:
      return "the header";
    case zdf::Step::item:
      return "item " + std::to_string(result.item + 1);
    case zdf::Step::closing:
      return "the closing";
    case zdf::Step::card:
      return "the card slip";
    case zdf::Step::cancel:
      return "the cancel";
  }
  return "a step";
}

// What became of one till's receipt, in a line.
std::string Report(const zdf::Printer& printer, std::error_code error, const zdf::ReceiptResult& result) {
  std::string name(printer.name());
  switch (result.outcome) {
    case zdf::Outcome::printed:
      return name + ": printed";
    case zdf::Outcome::refused:
      return name + ": " + StepName(result) + " refused with the printer's error " +
             std::to_string(result.printer_error) + " (" + std::string(zdf::describe(result.printer_error)) +
             "); the receipt was cancelled";
    case zdf::Outcome::not_started:
      return name + ": not started: " + error.message() + ": " + std::string(printer.last_message());
    case zdf::Outcome::interrupted:
      return name + ": interrupted, no receipt printed: " + error.message() + ": " +
             std::string(printer.last_message());
    case zdf::Outcome::not_taken:
      return name + ": the printer did not take the closing, no receipt printed: " + std::string(printer.last_message());
    case zdf::Outcome::unknown:
      // Never print it again blindly: it may have been printed already.
      return name + ": the closing was sent, its verdict is unknown (" + std::string(printer.last_message()) +
             "); check the printer before printing again";
  }
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: " << argv[0] << " PRINTER1 PRINTER2   (a serial device or HOST:PORT)\n";
    return 2;
  }
  std::vector<zdf::Printer> printers;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    std::string why;
    printers.push_back(Open(argv[i], error, why));
    if (error) std::cout << argv[i] << ": cannot open: " << why << '\n';
  }

  // One thread per printer: two Printers may be used at the same time, one
  // Printer by one thread at a time.
  std::vector<std::string> reports(printers.size());
  // Not vector<bool>: its elements share bytes, and each thread writes its own.
  std::vector<char> printed(printers.size(), 0);
  std::vector<std::thread> tills;
  for (std::size_t i = 0; i < printers.size(); ++i) {
    if (!printers[i]) continue;
    tills.emplace_back([&, i] {
      zdf::ReceiptResult result;
      std::error_code error = printers[i].print(Sale("Kasa " + std::to_string(i + 1)), result);
      printed[i] = !error;
      reports[i] = Report(printers[i], error, result);
    });
  }
  for (std::thread& till : tills) till.join();

  bool all = true;
  for (std::size_t i = 0; i < printers.size(); ++i) {
    if (!reports[i].empty()) std::cout << reports[i] << '\n';
    all = all && printed[i];
  }
  return all ? 0 : 1;
}
