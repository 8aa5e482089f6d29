// Each fault option, as a till on the other end meets it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "dfsim_process.h"

namespace dfsim_test {
namespace {

// The limit counts received bytes: three ENQs are answered, then neither a fourth nor a whole
// query frame gets a reply.
TEST(Faults, SilentAfterStopsAnsweringAtTheByteCount) {
  DfsimProcess dfsim({"--tcp", "0", "--silent-after", "3"});
  RawLink link = RawLink::Tcp(dfsim.TcpPort());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(link.Enq(), 0x64) << i;
  link.Write("\x05");
  EXPECT_EQ(Hex(link.ReadFor(300)), "");
  link.Write(BareFrame("0#s"));
  EXPECT_EQ(Hex(link.ReadFor(300)), "");
}

// Six ENQs are answered and the seventh byte closes the connection. The second connection sends
// ten, going past seven again, to show that the fault does not repeat.
TEST(Faults, CloseAfterDropsTheConnectionOnceAndTheNextOneWorks) {
  DfsimProcess dfsim({"--tcp", "0", "--close-after", "7"});
  RawLink first = RawLink::Tcp(dfsim.TcpPort());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(first.Enq(), 0x64) << i;
  first.Write("\x05");
  EXPECT_TRUE(first.WaitClosed(2000));
  RawLink second = RawLink::Tcp(dfsim.TcpPort());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(second.Enq(), 0x64) << i;
}

// The second byte read from the pty triggers the hangup.
TEST(Faults, HangupAfterHangsThePtyUp) {
  DfsimProcess dfsim({"--pty", "--tcp", "0", "--hangup-after", "2"});
  RawLink pty = RawLink::Pty(dfsim.PtyPath());
  EXPECT_EQ(pty.Enq(), 0x64);
  pty.Write("\x05");
  EXPECT_TRUE(pty.WaitClosed(2000));
  // The printer itself lives on behind its other link.
  RawLink tcp = RawLink::Tcp(dfsim.TcpPort());
  EXPECT_EQ(tcp.Enq(), 0x64);
}

TEST(Faults, BadCheckSumSpoilsOnlyTheSum) {
  DfsimProcess dfsim({"--tcp", "0", "--bad-checksum"});
  RawLink link = RawLink::Tcp(dfsim.TcpPort());
  link.Write(BareFrame("0#n"));
  std::string reply = link.ReadFrame();
  // ESC P is 2 bytes, "1#N0/" 5, the sum 2 and ESC '\' 2, which makes 11.
  ASSERT_EQ(reply.size(), 11u) << Hex(reply);
  EXPECT_EQ(reply.substr(0, 7), "\x1BP1#N0/");
  char right[3];
  std::snprintf(right, sizeof right, "%02X", Sum("1#N0/"));
  EXPECT_NE(reply.substr(7, 2), right);
  EXPECT_EQ(reply.substr(9), "\x1B\\");
  EXPECT_EQ(link.Enq(), 0x64);  // single bytes carry no sum and stay right
}

// Both reply kinds are covered: a lone status byte becomes '?', and a frame keeps ESC P and ESC
// '\' with '?' for each of the 12 bytes between.
TEST(Faults, GarbleKeepsTheFramingAndSpoilsTheRest) {
  DfsimProcess dfsim({"--tcp", "0", "--garble"});
  RawLink link = RawLink::Tcp(dfsim.TcpPort());
  EXPECT_EQ(link.Enq(), '?');
  link.Write(BareFrame("#v"));
  EXPECT_EQ(Hex(link.ReadFrame()), Hex("\x1BP" + std::string(12, '?') + "\x1B\\"));
}

TEST(Faults, RefuseNextRefusesTheFirstCommandOnly) {
  DfsimProcess dfsim({"--tcp", "0", "--refuse-next", "31"});
  RawLink link = RawLink::Tcp(dfsim.TcpPort());
  link.Write(BareFrame("#v"));  // queries do not use the refusal up
  EXPECT_FALSE(link.ReadFrame().empty());
  EXPECT_EQ(link.ErrorNumber(), 0);
  link.Write(Frame("1#i5/"));
  // 0x60 is 0x64 without the 0x04 bit, which is how a refused command shows in the status byte.
  EXPECT_EQ(link.Enq(), 0x60);
  EXPECT_EQ(link.ErrorNumber(), 31);
  link.Write(Frame("1#i5/"));
  EXPECT_EQ(link.Enq(), 0x64);
}

TEST(Faults, RefuseNextCanLetCommandsThroughFirst) {
  // The error number comes first, then how many commands pass before the refusal: two succeed, the
  // third fails with 9 and the fourth succeeds.
  DfsimProcess dfsim({"--tcp", "0", "--refuse-next", "9,2"});
  RawLink link = RawLink::Tcp(dfsim.TcpPort());
  for (int i = 0; i < 2; ++i) {
    link.Write(Frame("1#i5/"));
    EXPECT_EQ(link.Enq(), 0x64) << i;
  }
  link.Write(Frame("1#i5/"));
  EXPECT_EQ(link.Enq(), 0x60);
  EXPECT_EQ(link.ErrorNumber(), 9);
  link.Write(Frame("1#i5/"));
  EXPECT_EQ(link.Enq(), 0x64);
}

// Reads the resident set size from /proc; -1 when the file cannot be opened or has no VmRSS line.
long ResidentKiB(pid_t pid) {
  std::FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (status == nullptr) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
  }
  std::fclose(status);
  return kib;
}

TEST(Faults, AFloodIsHeldBackNotQueued) {
  // At 9600 baud dfsim takes a thousand bytes a second; a till that sends a
  // megabyte at once must wait for the line, not fill dfsim's memory.
  DfsimProcess dfsim({"--tcp", "0", "--baud", "9600"});
  RawLink link = RawLink::Tcp(dfsim.TcpPort());
  EXPECT_EQ(link.Enq(), 0x64);
  long before = ResidentKiB(dfsim.Pid());
  ASSERT_GT(before, 0);
  // At 960 bytes a second the megabyte would need about 18 minutes, so the write is cut off after
  // two seconds.
  link.Write(std::string(1 << 20, '\x05'), 2000);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // time to read what it will
  long after = ResidentKiB(dfsim.Pid());
  // An inbox entry pairs a byte with a time, typically 16 bytes, so a megabyte queued whole would
  // take some 16 MiB and break this limit.
  EXPECT_LT(after - before, 6 * 1024) << before << " kB before, " << after << " kB after";
  std::string replies = link.ReadFor(300);
  EXPECT_GT(replies.size(), 0u);
  // Bytes that were held back must still be answered correctly, each with 0x64.
  EXPECT_EQ(replies.find_first_not_of('\x64'), std::string::npos);
}

}  // namespace
}  // namespace dfsim_test
