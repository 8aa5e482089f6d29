// --baud paces both directions at the line rate: whole exchanges take as long
// as their bytes need at ten bits a byte.
#include <gtest/gtest.h>

#include <chrono>

#include "dfsim_process.h"

namespace dfsim_test {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A sale sent in one write, then the status query; returns the seconds from
// the write to the last byte of the status reply, and the bytes moved.
double TimedSale(RawLink& link, std::size_t* bytesMoved) {
  std::string request = Frame("0$h") + Frame("1$lBREAD\r2\rA/3.50/7/") + Frame("1$lMILK\r1\rB/2.29/2.29/") +
                        Frame("1;1$lBUTTER\r1\rA/5/5/0.50/") + Frame("1;1$eKASA 1\r20/13.79/") + BareFrame("0#s");
  auto start = Clock::now();
  link.Write(request);
  std::string reply = link.ReadFrame(5000);
  auto end = Clock::now();
  EXPECT_EQ(reply.substr(reply.size() - 2), "\x1B\\");
  *bytesMoved = request.size() + reply.size();
  return Seconds(end - start);
}

// Single ENQs, each waiting for its answer: two bytes a round.
double TimedEnquiries(RawLink& link, int rounds) {
  auto start = Clock::now();
  for (int i = 0; i < rounds; ++i) EXPECT_EQ(link.Enq() & 0xF0, 0x60);
  return Seconds(Clock::now() - start);
}

class Pacing : public ::testing::TestWithParam<long> {};

TEST_P(Pacing, WholeExchangesTakeTheLineTime) {
  long baud = GetParam();
  double byteTime = 10.0 / static_cast<double>(baud);
  DfsimProcess dfsim({"--tcp", "0", "--pty", "--baud", std::to_string(baud)});

  RawLink tcp = RawLink::Tcp(dfsim.TcpPort());
  std::size_t bytes = 0;
  double sale = TimedSale(tcp, &bytes);
  ASSERT_GT(bytes, 200u);
  EXPECT_GE(sale, 0.98 * bytes * byteTime) << bytes << " bytes";
  EXPECT_LE(sale, 1.10 * bytes * byteTime) << bytes << " bytes";

  RawLink pty = RawLink::Pty(dfsim.PtyPath());
  int rounds = 100;
  double enquiries = TimedEnquiries(pty, rounds);
  EXPECT_GE(enquiries, 0.98 * 2 * rounds * byteTime);
  // Each round also waits on the pty's own latency and on the scheduling of
  // two processes, which no line rate has: up to 1.5 ms a round, so that a
  // busy machine passes while a line paced at half its rate still fails.
  EXPECT_LE(enquiries, rounds * (2 * byteTime + 0.0015));
}

INSTANTIATE_TEST_SUITE_P(Rates, Pacing, ::testing::Values(9600L, 4800L));

TEST(Pacing, UnpacedByDefault) {
  DfsimProcess dfsim({"--tcp", "0"});
  RawLink link = RawLink::Tcp(dfsim.TcpPort());
  std::size_t bytes = 0;
  double sale = TimedSale(link, &bytes);
  // The same exchange at 9600 baud would take bytes * 1.04 ms.
  EXPECT_LT(sale, 0.25 * bytes * 10.0 / 9600);
}

}  // namespace
}  // namespace dfsim_test
