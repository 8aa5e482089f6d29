// The handle face reads the printer strictly: a byte that is not a status
// byte is no verdict, a reply must keep its layout, and a reply that drips
// without end is cut off at the call's deadline.  The legacy face keeps its
// lenient reading of the same bytes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "support/command_frame.h"
#include "support/handle_on_pty.h"
#include "support/pty_printer.h"
#include "zdf.h"
#include "zorbikdf.h"

namespace {

using zdf_test::Framed;
using zdf_test::HandleOnPty;

const std::string kClockQuery = "\x1BP#c\x1B\\";

TEST(StrictVerdicts, AByteThatIsNoStatusByteIsMalformed) {
  HandleOnPty printer;
  for (int byte : {0xF4, 0x1F, 0x45}) {
    SCOPED_TRACE(byte);
    printer.peer.Answer("\x05", std::string(1, static_cast<char>(byte)));
    EXPECT_EQ(zdf_verdict(printer.handle), ZDF_E_MALFORMED_REPLY);
    char expected[64];
    std::snprintf(expected, sizeof expected, "0x%02X is not a status byte", byte);
    EXPECT_NE(std::string(zdf_error_message(printer.handle)).find(expected), std::string::npos)
        << zdf_error_message(printer.handle);
  }
  // With verdicts on, the command itself fails so.
  ASSERT_EQ(zdf_set_verdicts(printer.handle, 1), ZDF_OK);
  printer.peer.Answer("\x05", "\xF4");
  EXPECT_EQ(zdf_feed(printer.handle, 1), ZDF_E_MALFORMED_REPLY);
  printer.peer.Answer("\x05", "\x1F");
  unsigned status = 99;
  EXPECT_EQ(zdf_enq(printer.handle, &status), ZDF_E_MALFORMED_REPLY);
  EXPECT_EQ(status, 99u);
}

TEST(StrictVerdicts, TheLegacyFaceStillReadsThemLeniently) {
  zdf_test::PtyPrinter peer;
  zdf_test::TempConfigDir dir{zdf_test::DeviceSection(5, peer.SlavePath())};
  peer.Answer(zdf_test::kStatusQueryFrame, zdf_test::kStatusReply);
  ASSERT_EQ(DfConnect(5), 1);
  peer.Answer("\x05", "\xF4");
  EXPECT_EQ(DfLastCmdOk(), 1);
  DfDisconnect();
}

TEST(StrictReplies, RepliesOutOfTheirLayoutAreMalformed) {
  HandleOnPty printer;
  struct Case {
    const char* what;
    std::string reply;
    const char* problem;
  } cases[] = {
      {"no ESC P", "1#C26;12;22;10;20;" + Framed("1#C26;12;22;10;20;").substr(20),
       "the reply does not begin with ESC 'P'"},
      {"no closing pair within the limit", "\x1BP1#C26;12;22;10;20;000000000000",
       "does not end with ESC '\\' within 25 bytes"},
      {"junk in a number", Framed("1#C26;1x;22;10;20;"), "expected ';' after the month"},
      {"a month out of range", Framed("1#C26;13;22;10;20;"), "the month 13 is out of range 1 to 12"},
      {"a wrong check sum", "\x1BP1#C26;12;22;10;20;00\x1B\\", "check sum 00, but the reply's bytes give"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    printer.peer.ClearReceived();
    printer.peer.Answer(kClockQuery, c.reply);
    zdf_datetime now{};
    EXPECT_EQ(zdf_get_clock(printer.handle, &now), ZDF_E_MALFORMED_REPLY);
    std::string message = zdf_error_message(printer.handle);
    EXPECT_NE(message.find(c.problem), std::string::npos) << message;
    // The reply is shown, escaped.
    EXPECT_NE(message.find("the answer: "), std::string::npos) << message;
    EXPECT_NE(message.find("26;1"), std::string::npos) << message;
    // Whatever was left of a long reply is not taken for the next one.
    printer.Settled();
  }
  printer.peer.Answer(kClockQuery, Framed("1#C26;12;22;10;20;"));
  zdf_datetime now{};
  EXPECT_EQ(zdf_get_clock(printer.handle, &now), ZDF_OK) << zdf_error_message(printer.handle);
  EXPECT_EQ(now.year, 2026);
}

TEST(StrictReplies, ARefusalsErrorNumberIsReadStrictlyToo) {
  HandleOnPty printer;
  printer.peer.Answer("\x05", "\x60");
  printer.peer.Answer("\x1BP0#n\x1B\\", Framed("1#N2a/"));
  EXPECT_EQ(zdf_verdict(printer.handle), ZDF_E_MALFORMED_REPLY);
  EXPECT_EQ(zdf_printer_error(printer.handle), 0);
  printer.peer.Answer("\x05", "\x60");
  printer.peer.Answer("\x1BP0#n\x1B\\", Framed("1#N24/"));
  EXPECT_EQ(zdf_verdict(printer.handle), ZDF_E_REFUSED);
  EXPECT_EQ(zdf_printer_error(printer.handle), 24);
  EXPECT_STREQ(zdf_error_message(printer.handle),
               "the printer refused the last command: error 24: Przepełnienie bufora drukarki");
}

// Sends one byte of a reply that never ends every intervalMs once the
// query has come, until stopped.
class Drip {
 public:
  Drip(zdf_test::PtyPrinter& peer, const std::string& query, int intervalMs) {
    thread_ = std::thread([&peer, query, intervalMs, this] {
      peer.WaitReceived(query.size(), 2000);
      peer.Send("\x1BP");
      while (!stop_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
        peer.Send("0");
      }
    });
  }
  ~Drip() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(StrictReplies, ADrippingReplyEndsAtTheDeadline) {
  // Each byte comes well within the read time-out; 256 of them would take
  // half a minute.
  constexpr int kReadTimeoutMs = 300;
  constexpr int kDeadlineMs = 600;
  HandleOnPty printer(kReadTimeoutMs);
  ASSERT_EQ(zdf_set_call_deadline(printer.handle, kDeadlineMs), ZDF_OK);
  Drip drip(printer.peer, zdf_test::kStatusQueryFrame, 100);
  auto start = std::chrono::steady_clock::now();
  zdf_fiscal_status status{};
  EXPECT_EQ(zdf_fiscal_status_query(printer.handle, &status), ZDF_E_NO_REPLY);
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(took, kDeadlineMs);
  // At most one read time-out more, and some room for a loaded machine.
  EXPECT_LT(took, kDeadlineMs + kReadTimeoutMs + 1000);
  EXPECT_NE(std::string(zdf_error_message(printer.handle)).find("did not end within 600 ms"), std::string::npos)
      << zdf_error_message(printer.handle);
}

TEST(StrictReplies, TheDefaultDeadlineIsFourReadTimeouts) {
  constexpr int kReadTimeoutMs = 200;
  HandleOnPty printer(kReadTimeoutMs);
  Drip drip(printer.peer, zdf_test::kStatusQueryFrame, 50);
  zdf_fiscal_status status{};
  EXPECT_EQ(zdf_fiscal_status_query(printer.handle, &status), ZDF_E_NO_REPLY);
  EXPECT_NE(std::string(zdf_error_message(printer.handle)).find("did not end within 800 ms"), std::string::npos)
      << zdf_error_message(printer.handle);
}

}  // namespace
