// The handle face against the virtual printer dfsim, through include/zdf.h
// only: the one-call receipt's outcomes under dfsim's faults, refusals with
// their numbers and descriptions, and the queries read strictly.  Each case
// runs over a pty and over TCP.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dfsim_process.h"
#include "zdf.h"

namespace {

using dfsim_test::DfsimProcess;
using dfsim_test::Frame;

// Drives the zdf_ calls against a dfsim process whose options plant a fault at a chosen command or
// byte, and checks what a till would learn from it. Start launches dfsim and opens a handle on its
// pty or port; a test then prints a receipt or sends single commands, and compares the return
// code, the outcome and step in the result, and the error message with dfsim's paper or the traced
// bytes. Faults are placed by counting from the connection on, so the commands and bytes that
// opening itself sends are part of each count.
enum class Link { kPty, kTcp };

// Counts rather than merely finds, since a receipt printed twice has to show. The search moves on
// by one character, so overlapping matches count too: "aa" is in "aaa" twice.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// One item of 2 x 3.50 and a closing paid with 10.00.
struct OneItemReceipt {
  // Name, quantity as text, rate, price, gross and discount, with amounts in grosze. 2 x 350 has
  // to equal 700, or dfsim refuses the line with error 20.
  zdf_item item{"CHLEB", "2", 'A', 350, 700, 0};
  // Zeroed, so the header lines, the card slip and the discount are absent unless a test sets
  // them.
  zdf_receipt receipt{};
  OneItemReceipt() {
    // Points into this same object: a copy would still refer to the item of the one it was copied
    // from, so each test uses its receipt in place.
    receipt.items = &item;
    receipt.item_count = 1;
    receipt.closing.number = 1;
    receipt.closing.cashier = "KASA";
    receipt.closing.payment = 1000;
    receipt.closing.total = 700;
  }
};

// The bytes the till writes from its connection up to the closing's end for
// OneItemReceipt: the connection sequence, then each command and its ENQ.
std::size_t BytesThroughClosing() {
  const std::size_t connect = 1 + Frame("0$e").size() + 7;
  // The single bytes are the enquiries after the header and the item. None is added after the
  // closing, so the sum ends on the closing's last byte.
  return connect + Frame("1$h").size() + 1 + Frame("1$lCHLEB\r2\rA/3.50/7/").size() + 1 +
         Frame("1;1$eKASA\r10/7/").size();
}

class HandleReceipt : public ::testing::TestWithParam<Link> {
 protected:
  void Start(std::vector<std::string> options) {
    if (GetParam() == Link::kPty) {
      options.push_back("--pty");
    } else {
      options.insert(options.end(), {"--tcp", "0"});
    }
    // Has to run first: the pty's path and the TCP port are known only once dfsim is up.
    dfsim_ = std::make_unique<DfsimProcess>(options);
    int result = GetParam() == Link::kPty
                     ? zdf_open_serial(dfsim_->PtyPath().c_str(), 500, 0, &printer_)
                     : zdf_open_tcp("127.0.0.1", static_cast<unsigned>(dfsim_->TcpPort()), 500, 0, &printer_);
    // A failed open leaves no handle to ask, so its message is read with a null one.
    ASSERT_EQ(result, ZDF_OK) << zdf_error_message(nullptr);
    ASSERT_NE(printer_, nullptr);
  }
  // Closes the handle before dfsim_ goes with the fixture. AGarbledLineIsNoPrinter never sets
  // printer_, so this is also called with null.
  void TearDown() override { zdf_close(printer_); }

  std::unique_ptr<DfsimProcess> dfsim_;
  zdf_printer* printer_ = nullptr;
};

// The sums: 345 + (700 - 50) + 229 = 1224, less the receipt's discount of 100 is 1124, which the
// closing's total and the card's amount both state.
TEST_P(HandleReceipt, PrintedWholeWithPolishTexts) {
  ASSERT_NO_FATAL_FAILURE(Start({"--clock", "2026-12-22T10:20:00"}));
  const char* header[] = {"ZAMÓWIENIE 17"};
  zdf_item items[] = {
      {"HERBATA", "3", 'A', 115, 345, 0}, {"CHLEB ŻYTNI", "2", 'A', 350, 700, 50}, {"MLEKO", "1", 'B', 229, 229, 0}};
  const char* thanks[] = {"DZIĘKUJEMY"};
  zdf_card_slip card{};
  card.card_name = "VISA";
  card.amount = 1124;
  zdf_receipt r{};
  r.header_lines = header;
  r.header_line_count = 1;
  r.items = items;
  r.item_count = 3;
  r.closing.number = 1;
  r.closing.cashier = "KASA 1";
  r.closing.payment = 2000;
  r.closing.total = 1124;
  r.closing.discount = 100;
  r.closing.extra_lines = thanks;
  r.closing.extra_line_count = 1;
  // Setting the pointer is what adds the card slip, printed within the same call. The result holds
  // the outcome of the whole.
  r.card = &card;
  zdf_receipt_result result{};
  ASSERT_EQ(zdf_print_receipt(printer_, &r, &result), ZDF_OK) << zdf_error_message(printer_);
  EXPECT_EQ(result.outcome, ZDF_RECEIPT_PRINTED);
  // Success leaves an empty message, so a text here would be left over from an earlier step.
  EXPECT_STREQ(zdf_error_message(printer_), "");
  std::string paper = dfsim_->Paper();
  for (const char* line : {"            ZAMÓWIENIE 17\n", "CHLEB ŻYTNI\n", "Rabat                              -1,00\n",
                           "SUMA PLN                           11,24\n", "DZIĘKUJEMY\n", "PŁATNOŚĆ KARTĄ\n",
                           "Karta                               VISA\n"}) {
    EXPECT_NE(paper.find(line), std::string::npos) << line << "\n" << paper;
  }
  zdf_fiscal_status status{};
  ASSERT_EQ(zdf_fiscal_status_query(printer_, &status), ZDF_OK) << zdf_error_message(printer_);
  EXPECT_EQ(status.counter, 1);
  EXPECT_EQ(status.rate_count, 4u);
  EXPECT_EQ(status.rates[0], 2300);
  EXPECT_EQ(status.totals[0], 914);
  EXPECT_EQ(status.totals[1], 210);
  // The first two totals are A and B after their share of the discount; the fifth is their sum,
  // 914 + 210 = 1124.
  EXPECT_EQ(status.totals[4], 1124);
  EXPECT_STREQ(status.final_text, "ZDF00000001");
}

TEST_P(HandleReceipt, RefusedOnALineAndCancelled) {
  // The connection's cancel and the header go through; the item is refused.
  ASSERT_NO_FATAL_FAILURE(Start({"--refuse-next", "20,2"}));
  OneItemReceipt r;
  zdf_receipt_result result{};
  EXPECT_EQ(zdf_print_receipt(printer_, &r.receipt, &result), ZDF_E_REFUSED);
  EXPECT_EQ(result.outcome, ZDF_RECEIPT_REFUSED);
  EXPECT_EQ(result.step, ZDF_STEP_ITEM);
  // The result counts items from 0, while the message below counts lines from 1.
  EXPECT_EQ(result.item, 0u);
  EXPECT_EQ(result.printer_error, 20);
  // Still the number of the refused item, although the cancel sent after it was accepted.
  EXPECT_EQ(zdf_printer_error(printer_), 20);
  std::string message = zdf_error_message(printer_);
  EXPECT_NE(message.find("the printer refused \"$l\" (item line 1): error 20: Błąd wartości BRUTTO"), std::string::npos)
      << message;
  EXPECT_NE(message.find("the receipt was cancelled"), std::string::npos) << message;
  std::string paper = dfsim_->Paper();
  // The header had opened a receipt, so the paper shows it cancelled, and no sum may follow.
  EXPECT_NE(paper.find("PARAGON ANULOWANY"), std::string::npos) << paper;
  EXPECT_EQ(paper.find("SUMA PLN"), std::string::npos) << paper;
}

// dfsim stops after the handle is open, so the loss is first noticed on the header. The exact code
// is left open; what counts is the outcome, which tells the till that no receipt was begun, unlike
// ZDF_RECEIPT_UNKNOWN.
TEST_P(HandleReceipt, LinkGoneBeforeTheHeaderIsNotStarted) {
  ASSERT_NO_FATAL_FAILURE(Start({}));
  dfsim_->Stop();
  OneItemReceipt r;
  zdf_receipt_result result{};
  int code = zdf_print_receipt(printer_, &r.receipt, &result);
  EXPECT_NE(code, ZDF_OK);
  EXPECT_EQ(result.outcome, ZDF_RECEIPT_NOT_STARTED) << zdf_error_message(printer_);
  EXPECT_EQ(result.step, ZDF_STEP_HEADER);
}

TEST_P(HandleReceipt, LinkGoneRightAfterTheClosingIsUnknownAndNotResent) {
  // Over the pty the line hangs up after the closing; over TCP, where a
  // write would reconnect, the printer falls silent instead.
  const std::string after = std::to_string(BytesThroughClosing());
  ASSERT_NO_FATAL_FAILURE(Start({GetParam() == Link::kPty ? "--hangup-after" : "--silent-after", after}));
  // The trace is set after Start, so this lacks the connection's bytes, although the fault's count
  // includes them.
  std::string written;
  // Without captures the lambda fits the C callback; the string it appends to arrives as the
  // context pointer.
  auto keep = [](void* context, zdf_direction direction, zdf_amount, const unsigned char* bytes, size_t count) {
    if (direction == ZDF_TRACE_WRITTEN)
      static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes), count);
  };
  ASSERT_EQ(zdf_set_trace(printer_, keep, &written), ZDF_OK);
  OneItemReceipt r;
  zdf_receipt_result result{};
  int code = zdf_print_receipt(printer_, &r.receipt, &result);
  EXPECT_NE(code, ZDF_OK);
  EXPECT_EQ(result.outcome, ZDF_RECEIPT_UNKNOWN) << zdf_error_message(printer_);
  // The closing went out once, and nothing but its enquiry after it
  const std::string closing = Frame("1;1$eKASA\r10/7/");
  // A second copy would mean the library resent a closing that may already have printed.
  EXPECT_EQ(Count(written, closing), 1u) << dfsim_test::Hex(written);
  // (The hang-up may come before the enquiry went out.)
  const std::string rest = written.substr(written.find(closing) + closing.size());
  EXPECT_TRUE(rest == "\x05" || rest.empty()) << dfsim_test::Hex(written);
  EXPECT_EQ(result.step, ZDF_STEP_CLOSING);
  EXPECT_NE(std::string(zdf_error_message(printer_)).find("check the printer before printing again"), std::string::npos)
      << zdf_error_message(printer_);
  // The receipt did print, though the till could not learn it: printing again on an unknown
  // outcome would give the customer two.
  EXPECT_EQ(Count(dfsim_->Paper(), "SUMA PLN"), 1u) << dfsim_->Paper();
}

// Over TCP a write that finds the connection closed by the server connects
// afresh.  Should that happen between the closing and the enquiry after it,
// the new connection's answer cannot tell whether the closing arrived: here
// the printer never got its last byte, and the receipt must come out unknown,
// not printed.
TEST(HandleReceiptOverTcp, AClosingWhoseConnectionWasLostBeforeItsVerdictIsUnknown) {
  // All that the trace callback needs, since it receives a single context pointer.
  struct Watch {
    std::unique_ptr<DfsimProcess> sim;
    std::size_t cut;
    // One byte short of the whole closing, so dfsim closes the connection with the command
    // incomplete and cannot act on it.
    std::string closing;
  } watch{nullptr, BytesThroughClosing() - 1, Frame("1;1$eKASA\r10/7/")};
  watch.sim = std::make_unique<DfsimProcess>(std::vector<std::string>{"--tcp", "0", "--close-after",
                                                                      std::to_string(watch.cut)});
  zdf_printer* printer = nullptr;
  ASSERT_EQ(zdf_open_tcp("127.0.0.1", static_cast<unsigned>(watch.sim->TcpPort()), 500, 0, &printer), ZDF_OK)
      << zdf_error_message(nullptr);
  // Once the closing is written, the till waits until the server has dropped
  // the connection, so that its enquiry finds it gone.
  auto hold = [](void* context, zdf_direction direction, zdf_amount, const unsigned char* bytes, size_t count) {
    auto* w = static_cast<Watch*>(context);
    // The callback sees all the traffic; only the write that holds the closing may wait, or each
    // step would be held up.
    if (direction != ZDF_TRACE_WRITTEN ||
        std::string(reinterpret_cast<const char*>(bytes), count).find(w->closing) == std::string::npos) {
      return;
    }
    // Waits at most 200 x 10 ms, two seconds, for dfsim to have read up to the cut, so a fault
    // that never comes does not hang the test.
    for (int i = 0; i < 200 && w->sim->Received().size() < w->cut; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The count shows only that the bytes arrived; the pause gives the close itself time to reach
    // this end. Without it the enquiry could go out on the old connection.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  };
  ASSERT_EQ(zdf_set_trace(printer, hold, &watch), ZDF_OK);
  OneItemReceipt r;
  zdf_receipt_result result{};
  EXPECT_NE(zdf_print_receipt(printer, &r.receipt, &result), ZDF_OK);
  EXPECT_EQ(result.outcome, ZDF_RECEIPT_UNKNOWN) << zdf_error_message(printer);
  EXPECT_EQ(result.step, ZDF_STEP_CLOSING);
  EXPECT_NE(std::string(zdf_error_message(printer)).find("the connection was lost after"), std::string::npos)
      << zdf_error_message(printer);
  // Unknown covers this case as well: nothing was printed here, while in the test above the
  // receipt was.
  EXPECT_EQ(Count(watch.sim->Paper(), "SUMA PLN"), 0u) << watch.sim->Paper();
  zdf_close(printer);
}

// Shows both ways to learn of a refusal: asking with zdf_verdict after a command, or switching
// verdicts on so that the command itself returns ZDF_E_REFUSED. The steps build on each other, as
// the item is refused with 21 until zdf_receipt_begin has opened a receipt.
TEST_P(HandleReceipt, VerdictsMakeARefusedCommandFail) {
  ASSERT_NO_FATAL_FAILURE(Start({}));
  // Without verdicts a command is done once written.
  zdf_item bread{"CHLEB", "1", 'A', 100, 100, 0};
  EXPECT_EQ(zdf_receipt_item(printer_, 1, &bread), ZDF_OK);
  EXPECT_EQ(zdf_verdict(printer_), ZDF_E_REFUSED);
  EXPECT_EQ(zdf_printer_error(printer_), 21);
  ASSERT_EQ(zdf_set_verdicts(printer_, 1), ZDF_OK);
  EXPECT_EQ(zdf_receipt_item(printer_, 1, &bread), ZDF_E_REFUSED);
  EXPECT_EQ(zdf_printer_error(printer_), 21);
  EXPECT_STREQ(zdf_describe(21), "Sekwencja odebrana przez drukarkę przy wyłączonym trybie transakcji");
  EXPECT_EQ(zdf_receipt_begin(printer_, 0, nullptr, 0), ZDF_OK) << zdf_error_message(printer_);
  // An accepted command clears the number and the message of the refusal before it.
  EXPECT_EQ(zdf_printer_error(printer_), 0);
  EXPECT_STREQ(zdf_error_message(printer_), "");
  EXPECT_EQ(zdf_receipt_item(printer_, 1, &bread), ZDF_OK) << zdf_error_message(printer_);
  zdf_closing closing{};
  closing.number = 1;
  closing.cashier = "K1";
  // One grosz below the total, refused with error 26. The receipt stays open, so the same closing
  // passes once the payment is 100.
  closing.payment = 99;
  closing.total = 100;
  EXPECT_EQ(zdf_receipt_close(printer_, &closing), ZDF_E_REFUSED);
  EXPECT_EQ(zdf_printer_error(printer_), 26);
  closing.payment = 100;
  EXPECT_EQ(zdf_receipt_close(printer_, &closing), ZDF_OK) << zdf_error_message(printer_);
  // 99 is not the expected answer, so the 4 must come from the call.
  unsigned status = 99;
  EXPECT_EQ(zdf_enq(printer_, &status), ZDF_OK);
  EXPECT_EQ(status, 4u);
}

TEST_P(HandleReceipt, QueriesReadBackWhatThePrinterHolds) {
  ASSERT_NO_FATAL_FAILURE(Start({"--clock", "2026-12-22T10:20:00", "--identity", "DFSIM-E2E/3.1"}));
  zdf_datetime now{};
  ASSERT_EQ(zdf_get_clock(printer_, &now), ZDF_OK) << zdf_error_message(printer_);
  EXPECT_EQ(now.year, 2026);
  EXPECT_EQ(now.month, 12);
  EXPECT_EQ(now.day, 22);
  EXPECT_EQ(now.hour, 10);
  EXPECT_EQ(now.minute, 20);
  zdf_datetime when{2004, 7, 15, 9, 5, 0};
  // With verdicts on, the setting calls below return ZDF_OK only if the printer accepted them.
  ASSERT_EQ(zdf_set_verdicts(printer_, 1), ZDF_OK);
  ASSERT_EQ(zdf_set_clock(printer_, &when), ZDF_OK) << zdf_error_message(printer_);
  ASSERT_EQ(zdf_get_clock(printer_, &now), ZDF_OK) << zdf_error_message(printer_);
  EXPECT_EQ(now.year, 2004);
  EXPECT_EQ(now.minute, 5);
  zdf_identity id{};
  ASSERT_EQ(zdf_identity_query(printer_, &id), ZDF_OK) << zdf_error_message(printer_);
  EXPECT_STREQ(id.type, "DFSIM-E2E");
  EXPECT_STREQ(id.version, "3.1");
  const unsigned rates[] = {2300, 529, 800};
  ASSERT_EQ(zdf_set_tax_rates(printer_, rates, 3), ZDF_OK) << zdf_error_message(printer_);
  ASSERT_EQ(zdf_cash_in(printer_, 1, 1015), ZDF_OK) << zdf_error_message(printer_);
  zdf_fiscal_status s{};
  ASSERT_EQ(zdf_fiscal_status_query(printer_, &s), ZDF_OK) << zdf_error_message(printer_);
  // The three rates just set replace the four dfsim starts with.
  EXPECT_EQ(s.rate_count, 3u);
  EXPECT_EQ(s.rates[1], 529);
  EXPECT_EQ(s.cash, 1015);
  unsigned mode = 0;
  char c1 = 0, c2 = 0;
  ASSERT_EQ(zdf_error_mode_query(printer_, 2, &mode, &c1, &c2), ZDF_OK) << zdf_error_message(printer_);
  EXPECT_EQ(mode, 2u);
  EXPECT_EQ(c1, '0');
  EXPECT_EQ(c2, '1');
  // Starts at -1 so that the 0, for no error, is known to have been read.
  int number = -1;
  ASSERT_EQ(zdf_error_number(printer_, &number), ZDF_OK) << zdf_error_message(printer_);
  EXPECT_EQ(number, 0);
}

TEST_P(HandleReceipt, RawCommandsAndTheUnaskedErrorStatus) {
  ASSERT_NO_FATAL_FAILURE(Start({}));
  unsigned char raw[300];
  size_t length = 0;
  // 100 bytes is less than the call asks for: it reports a bad argument instead of cutting the
  // status short.
  EXPECT_EQ(zdf_fiscal_status_raw(printer_, raw, 100, &length), ZDF_E_ARGUMENT);
  ASSERT_EQ(zdf_fiscal_status_raw(printer_, raw, sizeof raw, &length), ZDF_OK) << zdf_error_message(printer_);
  const std::string status(reinterpret_cast<const char*>(raw), length);
  // The raw call hands over the whole frame, from its opening ESC P to its closing ESC \, not just
  // the fields inside.
  EXPECT_EQ(status.substr(0, 5), "\x1BP0#X") << dfsim_test::Hex(status);
  EXPECT_EQ(status.substr(status.size() - 2), "\x1B\\");
  // A command of the application's own, with its verdict, and one with its reply.
  ASSERT_EQ(zdf_set_verdicts(printer_, 1), ZDF_OK);
  // Without a reply buffer the return value is the command's verdict; with one, as for 3#e below,
  // the reply is handed back.
  EXPECT_EQ(zdf_raw(printer_, "1#l", nullptr, 0, nullptr), ZDF_OK) << zdf_error_message(printer_);
  EXPECT_EQ(zdf_raw(printer_, "1#q", nullptr, 0, nullptr), ZDF_E_REFUSED);
  // Besides giving a reply to compare, this puts the printer into error mode 3, which the unasked
  // status at the end relies on.
  ASSERT_EQ(zdf_raw(printer_, "3#e", raw, sizeof raw, &length), ZDF_OK) << zdf_error_message(printer_);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw), length), Frame("3#Z01"));
  // In error mode 3 a refused command is followed by the printer's status frame, unasked.
  ASSERT_EQ(zdf_set_verdicts(printer_, 0), ZDF_OK);
  zdf_item bread{"CHLEB", "1", 'A', 100, 100, 0};
  ASSERT_EQ(zdf_receipt_item(printer_, 1, &bread), ZDF_OK);
  unsigned number = 0;
  char c1 = 0, c2 = 0;
  // Sends no question of its own: it reads the frame that the refused item above set off. Verdicts
  // are off by then, so the item call returned ZDF_OK and the refusal shows only here.
  ASSERT_EQ(zdf_error_status_read(printer_, &number, &c1, &c2), ZDF_OK) << zdf_error_message(printer_);
  EXPECT_EQ(number, 21u);
  EXPECT_EQ(c1, '0');
  EXPECT_EQ(c2, '0');
}

// A line that garbles every reply carries no printer the handle face can
// trust: it does not open, and the message shows what came back.
TEST_P(HandleReceipt, AGarbledLineIsNoPrinter) {
  // Start cannot be used, as it asserts that the open succeeds.
  std::vector<std::string> options{"--garble"};
  if (GetParam() == Link::kPty) {
    options.push_back("--pty");
  } else {
    options.insert(options.end(), {"--tcp", "0"});
  }
  DfsimProcess sim(options);
  zdf_printer* printer = nullptr;
  int result = GetParam() == Link::kPty
                   ? zdf_open_serial(sim.PtyPath().c_str(), 500, 0, &printer)
                   : zdf_open_tcp("127.0.0.1", static_cast<unsigned>(sim.TcpPort()), 500, 0, &printer);
  // Bytes did come back, but none that make a valid answer, so this counts as no reply and no
  // handle is given out.
  EXPECT_EQ(result, ZDF_E_NO_REPLY);
  EXPECT_EQ(printer, nullptr);
  const std::string message = zdf_error_message(nullptr);
  // rfind from position 0 tests only the start of the message.
  EXPECT_EQ(message.rfind("no printer answered at ", 0), 0u) << message;
  EXPECT_NE(message.find("the answer: \\eP???"), std::string::npos) << message;
}

// Opening still succeeds with wrong check sums, as Start asserts; the fault shows in the clock
// query, whose code differs from that of a line with no printer.
TEST_P(HandleReceipt, BadCheckSumsAreMalformed) {
  ASSERT_NO_FATAL_FAILURE(Start({"--bad-checksum"}));
  zdf_datetime now{};
  EXPECT_EQ(zdf_get_clock(printer_, &now), ZDF_E_MALFORMED_REPLY);
  std::string message = zdf_error_message(printer_);
  EXPECT_NE(message.find("malformed answer to \"#c\" (clock query): check sum"), std::string::npos) << message;
  // The message writes the ESC byte as a visible \e.
  EXPECT_NE(message.find("the answer: \\eP1#C"), std::string::npos) << message;
}

TEST_P(HandleReceipt, OpensAPortAsTheIniFileSaysIt) {
  std::vector<std::string> options = {"--ini", "7"};
  options.push_back(GetParam() == Link::kPty ? "--pty" : "--tcp");
  // --tcp takes the port as the next argument, so the 0 has to follow it directly.
  if (GetParam() == Link::kTcp) options.push_back("0");
  dfsim_ = std::make_unique<DfsimProcess>(options);
  // Not named ZORBIKDF.INI, so it can be found only through the environment variable.
  const std::string ini = dfsim_->Directory() + "/printers.ini";
  std::string announced = dfsim_->Announcement();
  std::FILE* file = std::fopen(ini.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs(announced.substr(announced.find("[COM7]")).c_str(), file);
  std::fclose(file);
  ASSERT_EQ(setenv("ZORBIKDF_INI", ini.c_str(), 1), 0);
  int opened = zdf_open_ini(7, &printer_);
  // The variable belongs to the whole process; it is cleared before the result is asserted, so a
  // failed open does not leave it set for later tests.
  unsetenv("ZORBIKDF_INI");
  ASSERT_EQ(opened, ZDF_OK) << zdf_error_message(nullptr);
  EXPECT_STREQ(zdf_printer_name(printer_), "COM7");
  OneItemReceipt r;
  zdf_receipt_result result{};
  EXPECT_EQ(zdf_print_receipt(printer_, &r.receipt, &result), ZDF_OK) << zdf_error_message(printer_);
  EXPECT_EQ(Count(dfsim_->Paper(), "SUMA PLN"), 1u);
  std::remove(ini.c_str());
}

INSTANTIATE_TEST_SUITE_P(Links, HandleReceipt, ::testing::Values(Link::kPty, Link::kTcp),
                         [](const ::testing::TestParamInfo<Link>& param) {
                           // Gives each test a readable suffix, so a failure names the link it
                           // happened on.
                           return param.param == Link::kPty ? "Pty" : "Tcp";
                         });

}  // namespace
