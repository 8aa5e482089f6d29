// Every wait of a reply is the smaller of the read time-out and what is left
// of the call's deadline: against a silent printer and printers that drip
// their reply one byte at a time, with deadlines below and above the read
// time-out, each call returns within its bound (with a margin for a busy
// machine).  Read time-outs too long for four of them to fit 32 bits still
// give a deadline that lets a healthy printer answer; and an open that meets
// a dripping status reply gives up within its deadline.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "support/command_frame.h"
#include "support/handle_on_pty.h"
#include "support/pty_printer.h"
#include "zdf.h"

namespace {

using Clock = std::chrono::steady_clock;
using zdf_test::Framed;
using zdf_test::HandleOnPty;

const std::string kClockQuery = "\x1BP#c\x1B\\";
const std::string kClockReply = Framed("1#C26;12;22;10;20;");
// What a loaded machine may add to a bound; the faults measured were
// hundreds of milliseconds to seconds over theirs.
constexpr long kMarginMs = 400;

long MsSince(Clock::time_point start) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Once the request has arrived, sends reply one byte every intervalMs,
// the first after one interval, until stopped or sent.
class Drip {
 public:
  Drip(zdf_test::PtyPrinter& peer, std::size_t requestBytes, std::string reply, int intervalMs) {
    thread_ = std::thread([&peer, requestBytes, reply, intervalMs, this] {
      peer.WaitReceived(requestBytes, 5000);
      for (char c : reply) {
        for (int slept = 0; slept < intervalMs && !stop_; slept += 5) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (stop_) return;
        peer.Send(std::string(1, c));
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

struct Case {
  const char* name;
  unsigned readTimeoutMs;
  unsigned deadlineMs;  // 0: the default, four read time-outs
  int dripMs;           // 0: the printer stays silent
  long boundMs;
};

TEST(Deadlines, EachCallReturnsWithinItsBound) {
  const Case cases[] = {
      {"silent, deadline below the read time-out", 1000, 400, 0, 400},
      {"silent, deadline above the read time-out", 200, 1000, 0, 200},
      {"silent, default deadline", 150, 0, 0, 150},
      {"dripping within the read time-out, deadline of two", 1000, 2000, 500, 2000},
      {"dripping within the read time-out, default deadline", 400, 0, 100, 1600},
      {"dripping, deadline below the read time-out", 1000, 300, 100, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandleOnPty printer(c.readTimeoutMs);
    ASSERT_EQ(zdf_set_call_deadline(printer.handle, c.deadlineMs), ZDF_OK);
    // A reply far longer than the bound lets the dripping go on past it.
    std::string endless = "\x1BP" + std::string(255, '0');
    Drip drip(printer.peer, kClockQuery.size(), c.dripMs != 0 ? endless : std::string(), c.dripMs);
    zdf_datetime now{};
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(zdf_get_clock(printer.handle, &now), ZDF_E_NO_REPLY);
    const long took = MsSince(start);
    EXPECT_LE(took, c.boundMs + kMarginMs) << zdf_error_message(printer.handle);
    // Nor does a silent printer's wait end long before it.  (A drip a busy
    // machine delays past the read time-out ends the reply early, rightly.)
    if (c.dripMs == 0) {
      EXPECT_GE(took, c.boundMs - 20) << zdf_error_message(printer.handle);
    }
  }
}

TEST(Deadlines, LongReadTimeoutsGiveALongDeadlineNotAWrappedOne) {
  // 2^30 ms: four of them wrapped to 0 ms in 32 bits; 2^30 + 25 to 100 ms.
  for (unsigned readTimeoutMs : {1u << 30, (1u << 30) + 25}) {
    SCOPED_TRACE(readTimeoutMs);
    HandleOnPty printer(readTimeoutMs);
    zdf_datetime now{};
    printer.peer.Answer(kClockQuery, kClockReply);
    EXPECT_EQ(zdf_get_clock(printer.handle, &now), ZDF_OK) << zdf_error_message(printer.handle);
    ASSERT_EQ(zdf_set_read_timeouts(printer.handle, readTimeoutMs, readTimeoutMs), ZDF_OK);
    printer.peer.Answer(kClockQuery, kClockReply);
    EXPECT_EQ(zdf_get_clock(printer.handle, &now), ZDF_OK) << zdf_error_message(printer.handle);
    // The longest deadline a caller can set is a deadline still.
    ASSERT_EQ(zdf_set_call_deadline(printer.handle, 0xFFFFFFFFu), ZDF_OK);
    printer.peer.Answer(kClockQuery, kClockReply);
    EXPECT_EQ(zdf_get_clock(printer.handle, &now), ZDF_OK) << zdf_error_message(printer.handle);
    EXPECT_EQ(now.minute, 20);
  }
}

TEST(Deadlines, AnOpenMeetingADrippingStatusGivesUpAtItsDeadline) {
  // 100 ms a byte against a 400 ms read time-out: the whole status reply
  // would take some 10 s.
  zdf_test::PtyPrinter peer;
  const std::size_t openRequest = 1 + Framed("0$e").size() + zdf_test::kStatusQueryFrame.size();
  Drip drip(peer, openRequest, zdf_test::kStatusReply, 100);
  zdf_printer* printer = nullptr;
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(zdf_open_serial(peer.SlavePath().c_str(), 400, 0, &printer), ZDF_E_NO_REPLY);
  EXPECT_EQ(printer, nullptr);
  // The quiet wait before the query, then four read time-outs.
  EXPECT_LE(MsSince(start), 50 + 1600 + kMarginMs);
  const std::string message = zdf_error_message(nullptr);
  EXPECT_NE(message.find("did not end within 1600 ms"), std::string::npos) << message;
}

}  // namespace
