// zdf.hpp against dfsim over a real pty and real sockets on 127.0.0.1: the
// Printer's ownership, its error codes, the receipt value type and the query
// structs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "dfsim_process.h"
#include "zdf.hpp"

namespace {

using dfsim_test::DfsimProcess;

// Each test starts its own simulator process, opens a zdf::Printer on it and judges a call twice:
// by the returned error code, message and result struct, and by the text found on the simulator's
// paper. OpenPty and Sale supply the usual printer and receipt, and a test spoils a copy of that
// receipt to provoke a refusal. Wire and Recorder listen in, one on the bytes written and one on
// the steps of a print. The simulator is declared before its printer, so the printer is destroyed
// first. OpenPty only records a failed open, and its caller then works on with an empty printer.
zdf::Printer OpenPty(const DfsimProcess& sim) {
  std::error_code error;
  zdf::Printer printer = zdf::Printer::Serial(sim.PtyPath(), {}, error);
  EXPECT_FALSE(error) << error.message() << ": " << zdf::Printer::open_message();
  return printer;
}

// The sums must agree, as other tests count on them: 2 x 350 gives 700 under rate A, and 799 less
// the discount of 100 gives 699 under rate B, together the closing total of 1399. The payment of
// 2000 covers it. Each call builds a fresh value, so a test may spoil its copy freely.
zdf::Receipt Sale() {
  zdf::Receipt receipt;
  receipt.header_lines = {"Zamówienie nr 17"};
  receipt.items = {
      {"Chleb żytni", "2", 'A', 350, 700, 0},
      {"Masło ekstra", "1", 'B', 799, 799, 100},
  };
  receipt.closing.number = 1;
  receipt.closing.cashier = "KASA 1";
  receipt.closing.payment = 2000;
  receipt.closing.total = 1399;
  receipt.closing.extra_lines = {"Dziękujemy"};
  return receipt;
}

// Counts the bytes a handle writes, through the frame trace.
struct Wire {
  std::size_t written = 0;
  // A static function, since the trace takes a plain function pointer; the Wire to add to comes
  // back through context. Bytes in the other direction are ignored, so replies from the printer
  // don't raise the count.
  static void Trace(void* context, zdf_direction direction, zdf_amount, const unsigned char*, size_t count) {
    if (direction == ZDF_TRACE_WRITTEN) static_cast<Wire*>(context)->written += count;
  }
};

// The search resumes one character after each hit, not after its end, so overlapping matches count
// too: "aa" is found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(ErrorCodes, EveryResultHasItsOwnMessageInTheZdfCategory) {
  const zdf_result results[] = {
      ZDF_E_ARGUMENT,        ZDF_E_NOT_CONNECTED, ZDF_E_NO_DEVICE,     ZDF_E_BUSY,
      ZDF_E_NOT_TERMINAL,    ZDF_E_OPEN,          ZDF_E_UNKNOWN_HOST,  ZDF_E_CONNECTION_REFUSED,
      ZDF_E_CONNECT_TIMEOUT, ZDF_E_WRITE,         ZDF_E_WRITE_TIMEOUT, ZDF_E_NO_REPLY,
      ZDF_E_MALFORMED_REPLY, ZDF_E_REFUSED,       ZDF_E_NO_MEMORY,     ZDF_E_UNSUPPORTED,
      ZDF_E_STOPPED};
  EXPECT_STREQ(zdf::category().name(), "zdf");
  // The text for a number that is no result serves as the yardstick: a listed result that gets
  // this same text has no message of its own.
  const std::string unknown = zdf::category().message(-999);
  std::vector<std::string> seen;
  for (zdf_result result : results) {
    std::error_code error = result;  // is_error_code_enum: converts as the standard codes do
    EXPECT_EQ(&error.category(), &zdf::category());
    EXPECT_EQ(error.value(), static_cast<int>(result));
    EXPECT_TRUE(error);
    const std::string message = error.message();
    EXPECT_FALSE(message.empty()) << result;
    EXPECT_NE(message, unknown) << result;
    // Each message is compared with those before it, which covers every pair once. A new result
    // has to be added to the array above by hand to be checked.
    for (const std::string& other : seen) EXPECT_NE(message, other) << result;
    seen.push_back(message);
  }
  // The unqualified call has to find the function by its argument's type, which is how
  // std::error_code converts an enum by itself. Both spellings must give the same code.
  EXPECT_EQ(zdf::make_error_code(ZDF_E_REFUSED), make_error_code(ZDF_E_REFUSED));
  // A code is its number together with its category, so a bare number in the generic category must
  // not equal a zdf result.
  EXPECT_NE(make_error_code(ZDF_E_REFUSED), std::error_code(-14, std::generic_category()));
}

TEST(ErrorCodes, PortableConditionsMatchWhereTheyMeanTheSame) {
  // Comparing a code with a std::errc asks the categories whether the two are equivalent, so
  // several results may match one condition: connect timeout, write timeout and no reply all match
  // timed_out.
  const struct {
    zdf_result result;
    std::errc condition;
  } cases[] = {
      {ZDF_E_ARGUMENT, std::errc::invalid_argument}, {ZDF_E_BUSY, std::errc::device_or_resource_busy},
      {ZDF_E_NO_DEVICE, std::errc::no_such_device},  {ZDF_E_CONNECTION_REFUSED, std::errc::connection_refused},
      {ZDF_E_CONNECT_TIMEOUT, std::errc::timed_out}, {ZDF_E_WRITE_TIMEOUT, std::errc::timed_out},
      {ZDF_E_NO_REPLY, std::errc::timed_out},        {ZDF_E_NOT_CONNECTED, std::errc::not_connected},
  };
  for (const auto& c : cases) EXPECT_EQ(make_error_code(c.result), c.condition) << c.result;
  // A refusal is the printer's own verdict: no system condition means that.
  EXPECT_NE(make_error_code(ZDF_E_REFUSED), std::errc::timed_out);
  EXPECT_NE(make_error_code(ZDF_E_REFUSED), std::errc::invalid_argument);
  EXPECT_EQ(make_error_code(ZDF_E_REFUSED), make_error_code(ZDF_E_REFUSED).default_error_condition());
}

TEST(PrinterMove, MovedFromPrinterIsEmptyAndTheLinkLivesOnInItsNewOwner) {
  DfsimProcess sim({"--pty"});
  // Declared outside the block so that it outlives the printers the link passes through.
  zdf::Printer moved;
  {
    zdf::Printer first = OpenPty(sim);
    ASSERT_TRUE(first.is_open());
    zdf_printer* handle = first.native_handle();
    // The device is held: a second open of it is refused.
    std::error_code busy;
    zdf::Printer second = zdf::Printer::Serial(sim.PtyPath(), {}, busy);
    EXPECT_EQ(busy, ZDF_E_BUSY) << zdf::Printer::open_message();
    EXPECT_FALSE(second);

    // The handle itself must change owner, not be reopened: the pointer is the same before and
    // after, and the source is left with null.
    moved = std::move(first);
    EXPECT_EQ(moved.native_handle(), handle);
    EXPECT_FALSE(first.is_open());
    EXPECT_EQ(first.native_handle(), nullptr);
    // A moved-from printer may still be called. It answers with an error and a message of its own
    // instead of passing a null handle on.
    EXPECT_EQ(first.feed(1), ZDF_E_NOT_CONNECTED);
    EXPECT_NE(first.last_message().find("no printer is open"), std::string::npos) << first.last_message();
    // The link goes out through the move constructor and back through move assignment, so the
    // target of the last move is itself a moved-from printer.
    zdf::Printer constructed(std::move(moved));
    moved = std::move(constructed);
  }  // first and constructed end here, empty: the link must survive them
  zdf::ReceiptResult result;
  // Printing proves the link still works: had the destructor of an emptied printer closed the
  // handle, this call would fail. A std::error_code is false on success, hence EXPECT_FALSE.
  EXPECT_FALSE(moved.print(Sale(), result)) << moved.last_message();
  EXPECT_EQ(result.outcome, zdf::Outcome::printed);
  EXPECT_EQ(Count(sim.Paper(), "Chleb żytni"), 1u) << sim.Paper();
}

TEST(PrinterMove, AssignmentClosesTheLinkItReplacesAndCloseEmpties) {
  DfsimProcess one({"--pty"});
  DfsimProcess two({"--pty"});
  zdf::Printer printer = OpenPty(one);
  zdf::Printer other = OpenPty(two);
  ASSERT_TRUE(printer && other);
  // Two links meet here: the one printer held must be closed and the one from other taken over. If
  // the old one were merely dropped, its device would stay held and the next open of it would be
  // refused as busy.
  printer = std::move(other);
  EXPECT_EQ(printer.name(), two.PtyPath());
  // one's device was let go: it opens again.
  zdf::Printer again = OpenPty(one);
  EXPECT_TRUE(again.is_open());
  printer.close();
  EXPECT_FALSE(printer.is_open());
  EXPECT_EQ(printer.name(), "");
  // A successful open of the same device shows that close released it and did not just clear the
  // object.
  zdf::Printer reopened = OpenPty(two);
  EXPECT_TRUE(reopened.is_open());
}

TEST(PrinterOpen, RefusedConnectionLeavesAnEmptyPrinterAndNamesTheServer) {
  // Kept outside the block because the port is needed after its simulator is gone. Port 0 lets the
  // system choose a free one, and once the process ends nothing listens there, which gives a
  // refused connection without guessing at an unused port.
  int port = 0;
  {
    DfsimProcess sim({"--tcp", "0"});
    port = sim.TcpPort();
    std::error_code error;
    zdf::Printer printer = zdf::Printer::Tcp("127.0.0.1", static_cast<unsigned>(port), {1000, 1000}, error);
    ASSERT_FALSE(error) << zdf::Printer::open_message();
    EXPECT_EQ(printer.name(), "127.0.0.1:" + std::to_string(port));
  }
  std::error_code error;
  zdf::Printer printer = zdf::Printer::Tcp("127.0.0.1", static_cast<unsigned>(port), {1000, 1000}, error);
  EXPECT_EQ(error, ZDF_E_CONNECTION_REFUSED);
  // The same code is checked against the library's result and the portable condition, so callers
  // can test for either.
  EXPECT_EQ(error, std::errc::connection_refused);
  EXPECT_FALSE(printer.is_open());
  EXPECT_NE(zdf::Printer::open_message().find("127.0.0.1:" + std::to_string(port)), std::string::npos)
      << zdf::Printer::open_message();

  // A zero byte would cut the host short: refused before any lookup.
  using namespace std::string_literals;
  // The s suffix keeps the whole literal, zero byte and tail included. Passed on as a C string,
  // the host would end at the zero byte and name a different server from the one given.
  zdf::Printer cut = zdf::Printer::Tcp("127.0.0.1\0.example"s, static_cast<unsigned>(port), {}, error);
  EXPECT_EQ(error, ZDF_E_ARGUMENT);
  EXPECT_FALSE(cut.is_open());
  EXPECT_EQ(zdf::Printer::open_message(), "host: a zero byte would cut the text short");
}

TEST(PrinterOpen, IniPortIsTheDeviceTheFileNames) {
  DfsimProcess sim({"--pty"});
  const std::string ini = sim.Directory() + "/ZORBIKDF.INI";
  {
    // The inner block closes the stream, so the entry is written out before the library reads the
    // file.
    std::ofstream file(ini);
    file << "[COM7]\nDevice=" << sim.PtyPath() << "\n";
  }
  // The variable belongs to the whole process, so it is removed at the end along with the file;
  // otherwise later tests would inherit a path to a file that no longer exists.
  ASSERT_EQ(setenv("ZORBIKDF_INI", ini.c_str(), 1), 0);
  std::error_code error;
  // The 7 picks the [COM7] section, and its Device line leads to the simulator's pty. The receipt
  // on the paper proves it was that device.
  zdf::Printer printer = zdf::Printer::Ini(7, error);
  EXPECT_FALSE(error) << error.message() << ": " << zdf::Printer::open_message();
  zdf::ReceiptResult result;
  EXPECT_FALSE(printer.print(Sale(), result)) << printer.last_message();
  EXPECT_EQ(Count(sim.Paper(), "Chleb żytni"), 1u) << sim.Paper();
  printer.close();
  std::remove(ini.c_str());
  unsetenv("ZORBIKDF_INI");
}

TEST(Receipt, ValueWithACardSlipIsPrintedWhole) {
  DfsimProcess sim({"--tcp", "0"});
  std::error_code error;
  zdf::Printer printer = zdf::Printer::Tcp("127.0.0.1", static_cast<unsigned>(sim.TcpPort()), {}, error);
  ASSERT_FALSE(error) << zdf::Printer::open_message();
  zdf::Receipt receipt = Sale();
  zdf::CardSlip card;
  card.till = "01";
  card.cashier = "ANNA";
  card.receipt_number = "17";
  card.party = "Jan Kowalski";
  card.terminal = "T1";
  card.card_name = "VISA";
  card.card_number = "************1234";
  card.expiry_month = "12";
  card.expiry_year = "29";
  card.authorisation = "A1B2C3";
  card.amount = 1399;
  receipt.card = card;
  // A card pays the exact sum, so the payment is lowered from 2000 to the total of 1399, the same
  // as the slip's amount.
  receipt.closing.payment = 1399;

  zdf::ReceiptResult result;
  EXPECT_FALSE(printer.check(receipt)) << printer.last_message();
  EXPECT_FALSE(printer.print(receipt, result)) << printer.last_message();
  EXPECT_EQ(result.outcome, zdf::Outcome::printed);
  EXPECT_EQ(printer.last_message(), "");
  const std::string paper = sim.Paper();
  // The parts show amounts as printed: 350 becomes 3,50, the discount of 100 becomes -1,00, the
  // total 1399 becomes 13,99, and the expiry month and year are joined as 12/29.
  for (const char* part :
       {"Zamówienie nr 17", "Chleb żytni", "  2 x 3,50", "Masło ekstra", "rabat", "-1,00", "13,99", "Dziękujemy",
        "KASA 1", "PŁATNOŚĆ KARTĄ", "Jan Kowalski", "************1234", "12/29", "A1B2C3"}) {
    EXPECT_NE(paper.find(part), std::string::npos) << part << " missing from\n" << paper;
  }
  EXPECT_LT(paper.find("Chleb żytni"), paper.find("Masło ekstra"));
  // The slip belongs after the receipt, so its heading must come later than the total.
  EXPECT_LT(paper.find("SUMA PLN"), paper.find("PŁATNOŚĆ KARTĄ"));
}

TEST(Receipt, RefusedItemIsReportedWithItsIndexAndTheReceiptCancelled) {
  DfsimProcess sim({"--pty"});
  zdf::Printer printer = OpenPty(sim);
  zdf::Receipt receipt = Sale();
  receipt.items[1].rate = 'E';  // dfsim starts with rates A to D only
  zdf::ReceiptResult result;
  std::error_code error = printer.print(receipt, result);
  EXPECT_EQ(error, ZDF_E_REFUSED) << printer.last_message();
  EXPECT_EQ(result.outcome, zdf::Outcome::refused);
  EXPECT_EQ(result.step, zdf::Step::item);
  // The index counts from zero: 1 is the second item, the one given the bad rate. The first was
  // accepted, so the refusal comes with a receipt already open.
  EXPECT_EQ(result.item, 1u);
  EXPECT_EQ(result.printer_error, 18);
  EXPECT_EQ(printer.printer_error(), 18);
  EXPECT_FALSE(zdf::describe(18).empty());
  EXPECT_FALSE(printer.last_message().empty());
  // Cancelled: no receipt was counted, and the next one prints.
  zdf::FiscalStatus status;
  ASSERT_FALSE(printer.fiscal_status(status)) << printer.last_message();
  EXPECT_EQ(status.counter, 0);
  // Had the refused receipt been left open, this print would not start cleanly. The fresh Sale has
  // its valid rate back, and result is filled anew.
  EXPECT_FALSE(printer.print(Sale(), result)) << printer.last_message();
  EXPECT_EQ(result.outcome, zdf::Outcome::printed);
}

TEST(Receipt, TextWithAZeroByteIsRefusedNamingItAndNothingIsSent) {
  using namespace std::string_literals;
  const struct {
    // Lambdas without captures convert to this plain function pointer. Each spoils one text field
    // of a fresh Sale, so the message can only be about that field.
    void (*spoil)(zdf::Receipt&);
    const char* message;
  } cases[] = {
      {[](zdf::Receipt& r) { r.header_lines[0] = "Zam\0wienie"s; },
       "receipt.header_lines[0]: a zero byte would cut the text short"},
      {[](zdf::Receipt& r) { r.items[1].name = "Mas\0o"s; },
       "receipt.items[1].name: a zero byte would cut the text short"},
      {[](zdf::Receipt& r) { r.items[0].quantity = "2\0"s; },
       "receipt.items[0].quantity: a zero byte would cut the text short"},
      {[](zdf::Receipt& r) { r.closing.cashier = "KASA\0"s; },
       "receipt.closing.cashier: a zero byte would cut the text short"},
      {[](zdf::Receipt& r) { r.closing.extra_lines[0] = "\0"s; },
       "receipt.closing.extra_lines[0]: a zero byte would cut the text short"},
      {[](zdf::Receipt& r) {
         // Sale carries no card, so one has to be put in before its party can be set.
         r.card = zdf::CardSlip{};
         r.card->party = "Jan\0Kowalski"s;
       },
       "receipt.card.party: a zero byte would cut the text short"},
  };
  DfsimProcess sim({"--pty"});
  Wire wire;  // outlives the printer that traces into it
  zdf::Printer printer = OpenPty(sim);
  ASSERT_FALSE(printer.set_trace(&Wire::Trace, &wire)) << printer.last_message();
  for (const auto& c : cases) {
    zdf::Receipt receipt = Sale();
    c.spoil(receipt);
    zdf::ReceiptResult result;
    // Preset to the opposite of what is expected: the not_started below then proves that print
    // wrote the result even though it refused at once.
    result.outcome = zdf::Outcome::printed;
    EXPECT_EQ(printer.check(receipt), ZDF_E_ARGUMENT);
    EXPECT_EQ(printer.print(receipt, result), ZDF_E_ARGUMENT);
    EXPECT_EQ(printer.last_message(), c.message);
    EXPECT_EQ(printer.printer_error(), 0);
    EXPECT_EQ(result.outcome, zdf::Outcome::not_started) << c.message;
    EXPECT_EQ(result.step, zdf::Step::check) << c.message;
  }
  // A refusal of the library's own checks names the field too.
  zdf::Receipt short_paid = Sale();
  // This receipt has no zero byte, but 100 does not cover the total of 1399, so it gets past the
  // text check and fails on the amounts.
  short_paid.closing.payment = 100;
  zdf::ReceiptResult result;
  EXPECT_EQ(printer.print(short_paid, result), ZDF_E_ARGUMENT);
  EXPECT_NE(printer.last_message().find("payment"), std::string::npos) << printer.last_message();
  EXPECT_EQ(result.outcome, zdf::Outcome::not_started);
  // The count runs over every check and print above, so one stray byte from any of them fails
  // here. The feed below then shows that the zero is not due to a trace that never fires.
  EXPECT_EQ(wire.written, 0u);
  EXPECT_EQ(sim.Paper().find("PARAGON"), std::string::npos) << sim.Paper();
  // The trace does see what a call writes.
  EXPECT_FALSE(printer.feed(1));
  EXPECT_GT(wire.written, 0u);
}

// Logs the steps of a print as text, so that a whole run compares with a list of strings.
// Returning false from before_step stops the print; the step is logged first, so the one stopped
// at is still in seen, with no "after" entry to follow.
class Recorder : public zdf::ReceiptObserver {
 public:
  explicit Recorder(zdf::Step stop_before) : stop_before_(stop_before) {}
  bool before_step(zdf::Step step, std::size_t item) noexcept override {
    seen.push_back("before " + Name(step, item));
    return step != stop_before_;
  }
  void after_step(zdf::Step step, std::size_t item, std::error_code result, int printer_error) noexcept override {
    // The message and the printer's error number are added only on failure, so a step that went
    // well reads just "after item 0".
    seen.push_back("after " + Name(step, item) + (result ? " " + result.message() : "") +
                   (printer_error != 0 ? " " + std::to_string(printer_error) : ""));
  }
  std::vector<std::string> seen;

 private:
  // Only the item step shows its index, because the other steps have no item to tell apart.
  static std::string Name(zdf::Step step, std::size_t item) {
    switch (step) {
      case zdf::Step::header:
        return "header";
      case zdf::Step::item:
        return "item " + std::to_string(item);
      case zdf::Step::closing:
        return "closing";
      case zdf::Step::card:
        return "card";
      case zdf::Step::cancel:
        return "cancel";
      case zdf::Step::check:
        return "check";
    }
    return "?";
  }
  zdf::Step stop_before_;
};

TEST(Receipt, ObserverSeesEveryStepAndCanStopBeforeTheHeader) {
  DfsimProcess sim({"--pty"});
  zdf::Printer printer = OpenPty(sim);
  zdf::ReceiptResult result;

  Recorder stop(zdf::Step::header);
  // Stopping before the first step means nothing was sent, so the outcome is not_started and no
  // receipt heading is on the paper. The second call shows the same code also matches
  // operation_canceled, and leaves a second entry in seen.
  EXPECT_EQ(printer.print(Sale(), result, &stop), ZDF_E_STOPPED);
  EXPECT_EQ(printer.print(Sale(), result, &stop), std::errc::operation_canceled);
  EXPECT_EQ(result.outcome, zdf::Outcome::not_started);
  EXPECT_EQ(stop.seen, (std::vector<std::string>{"before header", "before header"}));
  EXPECT_EQ(sim.Paper().find("PARAGON"), std::string::npos);

  // The observer is not called for the check step, as the expected list shows, so a Recorder set
  // to stop there lets the whole receipt through.
  Recorder all(zdf::Step::check);
  EXPECT_FALSE(printer.print(Sale(), result, &all)) << printer.last_message();
  EXPECT_EQ(result.outcome, zdf::Outcome::printed);
  const std::vector<std::string> expected = {"before header", "after header", "before item 0",  "after item 0",
                                             "before item 1", "after item 1", "before closing", "after closing"};
  EXPECT_EQ(all.seen, expected);
  EXPECT_EQ(Count(sim.Paper(), "Chleb żytni"), 1u);
}

TEST(Commands, RefusalCarriesThePrinterErrorNumberOnceVerdictsAreOn) {
  DfsimProcess sim({"--pty"});
  zdf::Printer printer = OpenPty(sim);
  // The item is sent with no receipt open, which the printer refuses; the very same item is
  // accepted further down once receipt_begin has gone through.
  const zdf::Item line{"Poza paragonem", "1", 'A', 100, 100, 0};
  // Without verdicts the command is only written; the verdict is asked apart.
  EXPECT_FALSE(printer.receipt_item(1, line)) << printer.last_message();
  EXPECT_EQ(printer.verdict(), ZDF_E_REFUSED);
  EXPECT_EQ(printer.printer_error(), 21);

  // From here on each command asks for its verdict before returning, so the refusal comes back
  // from receipt_item itself.
  ASSERT_FALSE(printer.set_verdicts(true));
  std::error_code error = printer.receipt_item(1, line);
  EXPECT_EQ(error, ZDF_E_REFUSED);
  EXPECT_EQ(printer.printer_error(), 21);
  EXPECT_FALSE(printer.last_message().empty());
  int number = 0;
  EXPECT_FALSE(printer.error_number(number));
  EXPECT_EQ(number, 21);

  // Step by step, the same receipt as the one-call form.
  EXPECT_FALSE(printer.receipt_begin(1, {"Krok po kroku"})) << printer.last_message();
  EXPECT_FALSE(printer.receipt_item(1, line)) << printer.last_message();
  zdf::Closing closing;
  closing.number = 1;
  closing.cashier = "KASA 2";
  closing.payment = 500;
  closing.total = 100;
  EXPECT_FALSE(printer.receipt_close(closing)) << printer.last_message();
  const std::string paper = sim.Paper();
  EXPECT_NE(paper.find("Krok po kroku"), std::string::npos) << paper;
  EXPECT_NE(paper.find("KASA 2"), std::string::npos) << paper;
}

TEST(Commands, TextsAreTheViewNeverMoreShortAndLongAlike) {
  DfsimProcess sim({"--pty"});
  zdf::Printer printer = OpenPty(sim);
  ASSERT_FALSE(printer.set_verdicts(true));  // each text is on the paper when its call returns
  const std::string shown = "KROTKI TEKST|tego nie widac";
  // The view covers the 12 characters of "KROTKI TEKST", and the next character in memory is not a
  // zero byte. Text read as a C string from its start would run on into the rest.
  ASSERT_FALSE(printer.display_text(2, std::string_view(shown).substr(0, 12))) << printer.last_message();
  // Longer than the in-place buffer.
  const std::string longer = std::string(100, 'x') + "YZ";
  // The view takes 101 of the 102 characters: the hundred x and the Y, but not the Z. The line
  // break in the searches below proves that each text ends there.
  ASSERT_FALSE(printer.display_text(2, std::string_view(longer).substr(0, 101))) << printer.last_message();
  const std::string paper = sim.Paper();
  EXPECT_NE(paper.find("[wyświetlacz] KROTKI TEKST\n"), std::string::npos) << paper;
  EXPECT_NE(paper.find("[wyświetlacz] " + std::string(100, 'x') + "Y\n"), std::string::npos) << paper;
}

TEST(Queries, FillPlainStructs) {
  DfsimProcess sim({"--pty", "--clock", "2026-12-22T10:20:00", "--identity", "ZORBIK-X/2.05"});
  zdf::Printer printer = OpenPty(sim);
  zdf::Clock clock;
  ASSERT_FALSE(printer.clock(clock)) << printer.last_message();
  EXPECT_EQ(clock.year, 2026);
  EXPECT_EQ(clock.month, 12);
  EXPECT_EQ(clock.day, 22);
  EXPECT_EQ(clock.hour, 10);
  // Only a lower bound, so that time passing between the simulator's start and the query does not
  // fail the test.
  EXPECT_GE(clock.minute, 20);

  zdf::Identity identity;
  ASSERT_FALSE(printer.identity(identity)) << printer.last_message();
  // The identity given to the simulator is split at the slash into type and version.
  EXPECT_EQ(identity.type, "ZORBIK-X");
  EXPECT_EQ(identity.version, "2.05");

  zdf::ReceiptResult result;
  ASSERT_FALSE(printer.print(Sale(), result)) << printer.last_message();
  zdf::FiscalStatus status;
  ASSERT_FALSE(printer.fiscal_status(status)) << printer.last_message();
  EXPECT_EQ(status.counter, 1);
  // An assertion that ends the test, because the elements read below must exist.
  ASSERT_GE(status.totals.size(), 2u);
  EXPECT_EQ(status.rates.size(), status.totals.size());
  EXPECT_EQ(status.rates[0], 2300);
  EXPECT_EQ(status.rates[1], 800);
  // Sale's first item under rate A gives 700 and its second under rate B gives 799 - 100 = 699, so
  // the discount is already taken off; the sum is 1399.
  EXPECT_EQ(status.totals[0], 700);
  EXPECT_EQ(status.totals[1], 699);
  EXPECT_EQ(status.totals_sum, 1399);
  EXPECT_GE(status.final_text.size(), 10u);

  std::string raw;
  ASSERT_FALSE(printer.fiscal_status_raw(raw)) << printer.last_message();
  // The raw reply starts with the escape byte and a P. It holds control bytes, so a failure shows
  // it in hex.
  EXPECT_EQ(raw.compare(0, 2, "\x1BP"), 0) << dfsim_test::Hex(raw);
}

TEST(EmptyPrinter, EveryCallFailsAsNotConnected) {
  zdf::Printer printer;
  zdf::ReceiptResult result;
  zdf::FiscalStatus status;
  unsigned byte = 0;
  // Even without a link, print fills the result, so a caller can rely on the outcome after any
  // failure here.
  EXPECT_EQ(printer.print(Sale(), result), ZDF_E_NOT_CONNECTED);
  EXPECT_EQ(result.outcome, zdf::Outcome::not_started);
  EXPECT_EQ(printer.fiscal_status(status), ZDF_E_NOT_CONNECTED);
  EXPECT_EQ(printer.enq(byte), ZDF_E_NOT_CONNECTED);
  EXPECT_EQ(printer.display_text(2, "x"), ZDF_E_NOT_CONNECTED);
  // Not being connected is the library's error, not the printer's, so no printer error number is
  // left behind.
  EXPECT_EQ(printer.printer_error(), 0);
  EXPECT_EQ(printer.name(), "");
}

}  // namespace
