// The serial-port server stopped between any two calls of a receipt and
// started again on the same port: the call made while it is away fails at
// once with a link fault and a text that say so, and once it is back the link
// holds again from the next call on, without a new DfConnect.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dfsim_process.h"
#include "faulty_line.h"
#include "receipt_run.h"

namespace zdf_campaign {
namespace {

TEST(ServerRestart, BetweenAnyTwoCallsTheLinkRecoversOnceTheServerIsBack) {
  dfsim_test::DfsimProcess printer({"--pty"});
  CampaignConfig config;
  const std::vector<Step> steps = ReceiptSteps(false);
  int restarts = 0;
  // The server goes before call `gap`; the last call, the disconnect, does no I/O.
  for (std::size_t gap = 1; gap + 1 < steps.size(); ++gap) {
    FaultyLine line(FaultyLine::Front::kTcp, printer.PtyPath(), FaultyLine::kNever);
    config.UseTcp(line.Port());
    for (std::size_t i = 0; i < gap; ++i) {
      Call c = RunStep(steps[i], &line);
      ASSERT_TRUE(c.LinkHeld()) << "before the stop: " << c.Describe();
    }
    line.StopListening();
    Call away = RunStep(steps[gap], &line);
    EXPECT_FALSE(away.LinkHeld()) << "with the server away: " << away.Describe();
    EXPECT_NE(away.fault, zdf::LinkFaultKind::kNone) << away.Describe();
    EXPECT_FALSE(away.text.empty()) << away.Describe();
    EXPECT_LE(away.ms, BoundMs(away.kind, false)) << away.Describe();

    ASSERT_TRUE(line.StartListening()) << "the port was taken meanwhile";
    ++restarts;
    // The application goes on with the call that failed, then the rest.
    for (std::size_t i = gap; i < steps.size(); ++i) {
      Call c = RunStep(steps[i], &line);
      EXPECT_TRUE(c.LinkHeld()) << "server stopped before " << steps[gap].name << ", back again: "
                                << c.Describe();
      EXPECT_LE(c.ms, BoundMs(c.kind, false)) << c.Describe();
    }
  }
  std::printf("server restarted before each of %d calls\n", restarts);
}

}  // namespace
}  // namespace zdf_campaign
