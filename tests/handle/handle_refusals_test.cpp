// Arguments the printer's fields cannot carry are refused before anything is
// sent: each call fails with ZDF_E_ARGUMENT, its message names the argument,
// and the pty peer receives no byte.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/handle_on_pty.h"
#include "zdf.h"

namespace {

using zdf_test::HandleOnPty;

// Runs tables of calls with one bad argument each through an open handle and checks how each is
// turned down. A Refusal pairs a call with the beginning of its message, and
// HandleRefusals::Expect works through a table on the fixture's printer. The lambdas capture
// nothing and get the handle as a parameter, so texts they share live at file scope or in static
// storage. The last two tests leave the tables and check a whole receipt, with and without a
// printer.
struct Refusal {
  const char* what;
  std::function<int(zdf_printer*)> call;
  const char* message;  // the message begins with this
};

class HandleRefusals : public ::testing::Test {
 protected:
  // The handle is shared by all rows of a table, so a row must not depend on what an earlier one
  // left behind. SCOPED_TRACE adds the row's name to a failure.
  void Expect(const Refusal* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const Refusal& c = cases[i];
      SCOPED_TRACE(c.what);
      // Drops whatever the peer received earlier, so that the last check of the loop sees only
      // this call's bytes.
      printer.peer.ClearReceived();
      EXPECT_EQ(c.call(printer.handle), ZDF_E_ARGUMENT);
      std::string message = zdf_error_message(printer.handle);
      EXPECT_EQ(message.rfind(c.message, 0), 0u) << message << "\n  expected: " << c.message;
      // Settled gathers what arrived after the call; Hex makes stray control bytes readable if the
      // check fails.
      EXPECT_EQ(zdf_test::Hex(printer.Settled()), "") << "nothing may reach the printer";
    }
  }
  HandleOnPty printer;
};

// One character more than the 40 a name or a header line may have.
const std::string k41(41, 'x');
// The letter takes two bytes in UTF-8, so this text has 82 bytes but 41 characters. The expected
// message says 41, which shows that the limit counts characters.
const std::string k41Polish = [] {
  std::string s;
  for (int i = 0; i < 41; ++i) s += "ą";
  return s;
}();

TEST_F(HandleRefusals, TextsTheCodePageOrTheFieldCannotHold) {
  // Static, so that the lambda can use it without a capture. The first line is valid, and the
  // message must therefore point at lines[1].
  static const char* const kLongLines[] = {"OK", k41.c_str()};
  const Refusal cases[] = {
      {"a Cyrillic name",
       [](zdf_printer* p) {
         // The message counts characters from 1, whereas the row with invalid UTF-8 below counts
         // bytes from 0.
         zdf_item item{"ХЛЕБ", "1", 'A', 100, 100, 0};
         return zdf_receipt_item(p, 1, &item);
       },
       "item.name: the character 'Х' (U+0425) at character 1 has no Windows-1250 byte"},
      {"a name of 41 Polish letters",
       [](zdf_printer* p) {
         zdf_item item{k41Polish.c_str(), "1", 'A', 100, 100, 0};
         return zdf_receipt_item(p, 1, &item);
       },
       "item.name: 41 characters, at most 40"},
      {"a CR that would shift the fields",
       [](zdf_printer* p) {
         // CR separates the name from the quantity on the wire, so the 2 after it would be read as
         // the quantity and push the real one along.
         zdf_item item{"CHLEB\r2", "1", 'A', 100, 100, 0};
         return zdf_receipt_item(p, 1, &item);
       },
       "item.name: the control character U+000D"},
      {"a header line too long", [](zdf_printer* p) { return zdf_receipt_begin(p, 0, kLongLines, 2); },
       "lines[1]: 41 characters, at most 40"},
      {"a cashier code too long",
       [](zdf_printer* p) {
         // Zeroing the structure leaves the cashier code as the only thing wrong with the closing.
         zdf_closing c{};
         c.cashier = "12345678901234567890123456789";
         return zdf_receipt_close(p, &c);
       },
       "closing.cashier: 29 characters, at most 28"},
      {"a shift name too long", [](zdf_printer* p) { return zdf_report_shift(p, 1, "123456789", "ANNA"); },
       "shift: 9 characters, at most 8"},
      {"report line texts together too long",
       [](zdf_printer* p) { return zdf_report_line(p, std::string(61, 'a').c_str(), std::string(62, 'b').c_str()); },
       "first and second: 123 characters together, at most 122"},
      {"a display text too long", [](zdf_printer* p) { return zdf_display_text(p, 2, std::string(249, 'd').c_str()); },
       "text: 249 characters, at most 248"},
      {"a text for a display type without one", [](zdf_printer* p) { return zdf_display_text(p, 3, "X"); },
       "text: display type 3 shows none"},
      {"not UTF-8", [](zdf_printer* p) { return zdf_packaging(p, 1, "\xB9"); }, "text: not valid UTF-8 at byte 0"},
      {"a NIP too long", [](zdf_printer* p) { return zdf_service_set_nip(p, 1, "12345678901234"); },
       "nip: 14 characters, at most 13"},
  };
  Expect(cases, sizeof cases / sizeof cases[0]);
}

TEST_F(HandleRefusals, LettersMazoviaLacks) {
  // Both characters below exist in Windows-1250, so only the switched code page can make them
  // fail. The fixture opens a new handle for each test, and the setting ends with this one.
  ASSERT_EQ(zdf_set_codepage(printer.handle, ZDF_CODEPAGE_MAZOVIA), ZDF_OK);
  const Refusal cases[] = {
      {"a Czech letter", [](zdf_printer* p) { return zdf_cashier_login(p, 1, "ŠTĚPÁN", "1"); },
       "cashier: the character 'Š' (U+0160) at character 1 has no Mazovia byte"},
      {"the euro sign", [](zdf_printer* p) { return zdf_packaging(p, 1, "5 €"); },
       "text: the character '€' (U+20AC) at character 3 has no Mazovia byte"},
  };
  Expect(cases, sizeof cases / sizeof cases[0]);
}

TEST_F(HandleRefusals, AmountsAndNumbersTheFieldsCannotCarry) {
  const Refusal cases[] = {
      {"a negative price",
       [](zdf_printer* p) {
         zdf_item item{"CHLEB", "1", 'A', -100, 100, 0};
         return zdf_receipt_item(p, 1, &item);
       },
       "item.price: -100 is negative"},
      {"a gross beyond ten characters",
       [](zdf_printer* p) {
         // 1000000001 hundredths are written 10000000.01, eleven characters where the field takes
         // ten.
         zdf_item item{"CHLEB", "1", 'A', 100, 1000000001, 0};
         return zdf_receipt_item(p, 1, &item);
       },
       "item.gross: 1000000001 goes as \"10000000.01\""},
      {"a payment beyond 32 bits",
       [](zdf_printer* p) {
         zdf_closing c{};
         // 4294967296 is 2 to the power 32, one past the largest unsigned 32-bit value; cut to 32
         // bits it would turn into a payment of 0.
         c.payment = 4294967296LL;
         return zdf_receipt_close(p, &c);
       },
       "closing.payment: 4294967296 is out of the field's range 0 to 4294967295"},
      {"a total below the signed range",
       [](zdf_printer* p) {
         zdf_closing c{};
         // One below the smallest signed 32-bit value, -2147483648. The total may be negative,
         // unlike the payment, so its limit lies there and not at 0.
         c.total = -2147483649LL;
         return zdf_receipt_close(p, &c);
       },
       "closing.total: -2147483649 is out of the field's range"},
      {"a negative cash amount", [](zdf_printer* p) { return zdf_cash_in(p, 1, -1); }, "amount: -1 is negative"},
      {"a display amount too long", [](zdf_printer* p) { return zdf_display_amount(p, 1000000001); },
       "amount: 1000000001 goes as"},
      {"a line number over 255",
       [](zdf_printer* p) {
         // The item itself is valid here; only the line number 256, passed in the call below, is
         // one too high for a byte.
         zdf_item item{"CHLEB", "1", 'A', 100, 100, 0};
         return zdf_receipt_item(p, 256, &item);
       },
       "item line: 256 is out of range 0 to 255"},
      {"a cashier number over 255", [](zdf_printer* p) { return zdf_cashier_login(p, 300, "ANNA", "1"); },
       "number: 300 is out of range 0 to 255"},
      {"an item count over 255", [](zdf_printer* p) { return zdf_receipt_begin(p, 256, nullptr, 0); },
       "item_count: 256 is out of range 0 to 255"},
      {"feed lines over 255", [](zdf_printer* p) { return zdf_feed(p, 1000); }, "lines: 1000 is out of range"},
      {"an unknown rate letter",
       [](zdf_printer* p) {
         // Rate letters are not folded to upper case: 'a' is 0x61, and the message shows it as
         // that byte.
         zdf_item item{"CHLEB", "1", 'a', 100, 100, 0};
         return zdf_receipt_item(p, 1, &item);
       },
       "item.rate: 0x61 is no tax-rate letter"},
      {"a quantity that is no number",
       [](zdf_printer* p) {
         zdf_item item{"CHLEB", "1 szt.", 'A', 100, 100, 0};
         return zdf_receipt_item(p, 1, &item);
       },
       "item.quantity: \"1 szt.\" is no quantity"},
      {"eight tax rates",
       [](zdf_printer* p) {
         // All eight rates are 0, so only their count can be refused; seven is the most the call
         // takes.
         const unsigned rates[8] = {};
         return zdf_set_tax_rates(p, rates, 8);
       },
       "count: 8, 1 to 7 rates"},
      {"the fiscalising header mode", [](zdf_printer* p) { return zdf_set_header(p, 1, "SKLEP"); },
       "mode: 1 would fiscalise the printer"},
      {"a day the month lacks",
       [](zdf_printer* p) {
         // 2026 is not a leap year, so February ends on the 28th. Day 29 would pass a plain check
         // for 1 to 31, and the calendar has to be consulted.
         zdf_date d{2026, 2, 29};
         return zdf_report_daily_for(p, &d);
       },
       "date: 2026-02 has no day 29"},
      {"a year the printer reads back otherwise",
       [](zdf_printer* p) {
         // The accepted years span exactly one century, so two digits identify each of them; 2050
         // would share the digits 50 with 1950.
         zdf_datetime t{2050, 1, 1, 0, 0, 0};
         return zdf_set_clock(p, &t);
       },
       "when: the year 2050 is out of range 1950 to 2049"},
      {"a periodic report backwards",
       [](zdf_printer* p) {
         // The two dates are neighbouring days in the wrong order. Comparing the day numbers
         // alone, 1 and 31, would miss it.
         zdf_date from{2026, 2, 1}, to{2026, 1, 31};
         return zdf_report_periodic(p, &from, &to, 0);
       },
       "from: 2026-02-01 is after to: 2026-01-31"},
      {"a minute of 60",
       [](zdf_printer* p) {
         // Minutes end at 59, and the message names the field inside the structure, when.minute.
         zdf_datetime t{2026, 1, 1, 10, 60, 0};
         return zdf_service_set_clock(p, &t);
       },
       "when.minute: 60 is out of range 0 to 59"},
  };
  Expect(cases, sizeof cases / sizeof cases[0]);
}

TEST_F(HandleRefusals, AReceiptThatDoesNotAddUpSendsNothing) {
  zdf_item items[] = {{"CHLEB", "2", 'A', 350, 700, 0}, {"MLEKO", "1", 'B', 229, 229, 0}};
  zdf_receipt r{};
  r.items = items;
  r.item_count = 2;
  r.closing.number = 1;
  r.closing.cashier = "KASA";
  r.closing.payment = 1000;
  r.closing.total = 929;
  zdf_receipt_result result{};
  // The same receipt passes first, so the refusals below can come only from the total, which is
  // then raised by one to 930.
  EXPECT_EQ(zdf_receipt_check(printer.handle, &r), ZDF_OK) << zdf_error_message(printer.handle);
  r.closing.total = 930;
  EXPECT_EQ(zdf_receipt_check(printer.handle, &r), ZDF_E_ARGUMENT);
  // Printing repeats the check by itself, and the result records that it got no further than
  // ZDF_STEP_CHECK.
  EXPECT_EQ(zdf_print_receipt(printer.handle, &r, &result), ZDF_E_ARGUMENT);
  EXPECT_EQ(result.outcome, ZDF_RECEIPT_NOT_STARTED);
  EXPECT_EQ(result.step, ZDF_STEP_CHECK);
  EXPECT_STREQ(zdf_error_message(printer.handle),
               "receipt.closing.total: 930, but the items less the discount make 929");
  EXPECT_EQ(printer.Settled(), "");
}

// Before any printer is opened: the same checks, the thread's message.
TEST(HandleReceiptCheck, WithoutAPrinterTheThreadGetsTheMessage) {
  // The second name has no Windows-1250 bytes, but with item_count 1 it is not looked at, and the
  // first item alone makes the total of 700.
  zdf_item items[] = {{"CHLEB", "2", 'A', 350, 700, 0}, {"ЖУК", "1", 'B', 229, 229, 0}};
  zdf_receipt r{};
  r.items = items;
  r.item_count = 1;
  r.closing.cashier = "KASA";
  r.closing.payment = 1000;
  r.closing.total = 700;
  EXPECT_EQ(zdf_receipt_check(nullptr, &r), ZDF_OK) << zdf_error_message(nullptr);
  // A check that passes leaves the thread's message empty.
  EXPECT_STREQ(zdf_error_message(nullptr), "");
  r.item_count = 2;
  // 700 and 229 make 929, so the sum is right again and the name of the second item is the only
  // thing left to refuse.
  r.closing.total = 929;
  EXPECT_EQ(zdf_receipt_check(nullptr, &r), ZDF_E_ARGUMENT);
  EXPECT_NE(std::string(zdf_error_message(nullptr)).find("items[1].name"), std::string::npos)
      << zdf_error_message(nullptr);
}

}  // namespace
