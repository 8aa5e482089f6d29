// The fault campaign: a whole receipt with the link ended after byte k of the
// exchange, for every k from the first byte to the last.  Over TCP the
// serial-port server closes the connection, or resets it (and takes new ones
// either way); over a pty the far end hangs up.  For every k: no call outlasts its time-outs, a call
// that fails leaves a link fault (and, but for a remote open, a text), every
// frame a command reported written reached the printer whole unless the
// server ended the connection after taking it, and over TCP the link holds
// again from the next call on.  Each shard takes every fourth k.
#include <gtest/gtest.h>

#include <errno.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dfsim_process.h"
#include "faulty_line.h"
#include "receipt_run.h"

namespace zdf_campaign {
namespace {

constexpr int kShards = 4;

struct Tally {
  int runs = 0;
  int delivered = 0;       // frames reported written that reached the printer whole
  int acceptedUnread = 0;  // frames the server's connection took and never passed on
  int failedCalls = 0;
  int answersLostToATornFrame = 0;  // see Check
  int resetsMet = 0;                // calls that found the connection reset
};

class Campaign {
 public:
  explicit Campaign(bool pty, FaultyLine::Ending ending = FaultyLine::Ending::kClose)
      : pty_(pty), ending_(ending), printer_({"--pty"}) {}

  // The receipt with the link ended after cutAfter bytes; the calls made.
  std::vector<Call> Run(long long cutAfter, long long* passed, std::string* toPrinter, int* cutConnection) {
    FaultyLine line(pty_ ? FaultyLine::Front::kPty : FaultyLine::Front::kTcp, printer_.PtyPath(), cutAfter, ending_);
    if (pty_) {
      config_.UseDevice(line.DevicePath());
    } else {
      config_.UseTcp(line.Port());
    }
    std::vector<Call> calls;
    for (const Step& step : ReceiptSteps(pty_)) calls.push_back(RunStep(step, &line));
    line.WaitQuiet();
    *passed = line.Passed();
    *toPrinter = line.ToPrinter();
    *cutConnection = line.CutConnection();
    return calls;
  }

  // Every promise of the campaign for one k; what was broken, one line each.
  std::vector<std::string> Check(long long k, const std::vector<Call>& calls, const std::string& toPrinter,
                                 int cutConnection, Tally* tally) {
    std::vector<std::string> broken;
    auto fail = [&](const Call& c, const char* what) {
      broken.push_back("k=" + std::to_string(k) + ": " + what + ": " + c.Describe());
    };
    std::size_t cutCall = calls.size();
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].cutBy) {
        cutCall = i;
        break;
      }
    }
    std::size_t searchFrom = 0;
    bool lostAnswer = false;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      const Call& c = calls[i];
      if (c.ms > BoundMs(c.kind, pty_)) fail(c, "took longer than its time-outs allow");
      if (c.systemError == ECONNRESET) ++tally->resetsMet;
      if (!c.LinkHeld()) {
        ++tally->failedCalls;
        if (c.fault == zdf::LinkFaultKind::kNone) fail(c, "failed without a link fault");
        // The legacy face has always recorded no text for a remote open that
        // fails, nor on POSIX for a failed serial write: the fault tells.
        bool textExpected = !(c.kind == StepKind::kOpen && !pty_) && !(pty_ && c.fault == zdf::LinkFaultKind::kWrite);
        if (textExpected && c.text.empty()) fail(c, "failed without a text");
      }
      if (i < cutCall && !c.LinkHeld()) fail(c, "failed before the link was ended");
      if (c.kind == StepKind::kCommand && c.result == 1) {
        std::size_t at = toPrinter.find(c.written, searchFrom);
        if (at != std::string::npos) {
          ++tally->delivered;
          searchFrom = at + c.written.size();
        } else if (pty_ ? i == cutCall : c.connection == cutConnection) {
          // Written before the far end went: the pty took the bytes, or TCP
          // took them on the connection the server then ended (or held them
          // back, as it does with a small segment while the one before is
          // unacknowledged), and they were never passed on.
          ++tally->acceptedUnread;
        } else {
          fail(c, "reported its frame written, but the printer never got it whole");
        }
      }
      // Over TCP a write after the server ended the connection reconnects,
      // so the link holds from the next call on.  One exception: when the
      // cut tore a frame on its way, the printer's line holds its first
      // part, and the printer may take the next query into it and not
      // answer; the query's read then times out, and the call after holds.
      if (!pty_ && i > cutCall && !c.LinkHeld()) {
        bool firstAnswerLost = !lostAnswer && c.kind == StepKind::kQuery && c.fault == zdf::LinkFaultKind::kReadTimeout;
        if (firstAnswerLost) {
          lostAnswer = true;
          ++tally->answersLostToATornFrame;
        } else {
          fail(c, "the link did not recover at the next call");
        }
      }
    }
    ++tally->runs;
    return broken;
  }

  void RunShard(int shard) {
    long long total = 0;
    std::string all;
    int noCut = 0;
    std::vector<Call> clean = Run(FaultyLine::kNever, &total, &all, &noCut);
    Tally tally;
    for (const Call& c : clean) ASSERT_TRUE(c.LinkHeld()) << "without a fault: " << c.Describe();
    ASSERT_GT(total, 100) << "the receipt's whole exchange";
    std::vector<std::string> broken;
    for (long long k = shard; k <= total; k += kShards) {
      long long passed = 0;
      std::string toPrinter;
      int cutConnection = 0;
      std::vector<Call> calls = Run(k, &passed, &toPrinter, &cutConnection);
      for (std::string& b : Check(k, calls, toPrinter, cutConnection, &tally)) broken.push_back(b);

    }
    std::printf("%s campaign, shard %d of %d: %lld bytes in the whole exchange, %d runs, %d failed calls, "
                "%d frames delivered whole, %d taken by the far end as it went, "
                "%d answers lost to a torn frame, %d calls met a reset\n",
                pty_ ? "pty hang-up" : (ending_ == FaultyLine::Ending::kReset ? "TCP reset" : "TCP close"), shard + 1, kShards, total, tally.runs, tally.failedCalls,
                tally.delivered, tally.acceptedUnread, tally.answersLostToATornFrame, tally.resetsMet);
    for (std::size_t i = 0; i < broken.size() && i < 40; ++i) ADD_FAILURE() << broken[i];
    EXPECT_TRUE(broken.empty()) << broken.size() << " broken promises";
  }

 private:
  bool pty_;
  FaultyLine::Ending ending_;
  dfsim_test::DfsimProcess printer_;
  CampaignConfig config_;
};

class TcpClose : public ::testing::TestWithParam<int> {};
class TcpReset : public ::testing::TestWithParam<int> {};
class PtyHangUp : public ::testing::TestWithParam<int> {};

TEST_P(TcpClose, EveryByteOfTheReceipt) { Campaign(false).RunShard(GetParam()); }
TEST_P(TcpReset, EveryByteOfTheReceipt) { Campaign(false, FaultyLine::Ending::kReset).RunShard(GetParam()); }
TEST_P(PtyHangUp, EveryByteOfTheReceipt) { Campaign(true).RunShard(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Shards, TcpClose, ::testing::Range(0, kShards));
INSTANTIATE_TEST_SUITE_P(Shards, TcpReset, ::testing::Range(0, kShards));
INSTANTIATE_TEST_SUITE_P(Shards, PtyHangUp, ::testing::Range(0, kShards));

}  // namespace
}  // namespace zdf_campaign
