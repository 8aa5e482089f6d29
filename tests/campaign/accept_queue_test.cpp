// A serial-port server whose accept queue is full (busy or half dead): the
// system neither accepts nor refuses, and a connect left to itself waits for
// minutes.  Both the first connect and the reconnect of a command must give
// up within the link's write time-out.  Each call runs in a child process
// that is ended, by its pid, if it outlasts the bound, so a connect without a
// bound fails the test instead of stopping it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "dfsim_process.h"
#include "faulty_line.h"
#include "receipt_run.h"
#include "zorbikdf.h"

namespace zdf_campaign {
namespace {

constexpr int kChildLimitMs = 10000;

// A listener on 127.0.0.1:port (0: any) that accepts nothing, with its queue
// filled by connections of its own until one more is neither taken nor
// refused.
class FullListener {
 public:
  explicit FullListener(int port = 0) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a = Loopback(port);
    // The server that held the port may take a moment to let it go.
    bool bound = false;
    for (int i = 0; i < 100 && !bound; ++i) {
      bound = bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
      if (!bound) usleep(10000);
    }
    if (!bound || listen(fd_, 0) != 0) return;
    socklen_t length = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
    for (int i = 0; i < 16 && !full_; ++i) {
      int c = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      sockaddr_in to = Loopback(port_);
      connect(c, reinterpret_cast<sockaddr*>(&to), sizeof to);
      fillers_.push_back(c);
      struct pollfd p = {c, POLLOUT, 0};
      full_ = poll(&p, 1, 200) == 0;
    }
  }
  ~FullListener() {
    for (int c : fillers_) close(c);
    if (fd_ >= 0) close(fd_);
  }
  int Port() const { return port_; }
  bool Full() const { return full_; }

 private:
  static sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
  }
  int fd_ = -1;
  int port_ = 0;
  bool full_ = false;
  std::vector<int> fillers_;
};

struct Outcome {
  bool ended = false;  // the child answered within kChildLimitMs
  int result = -1;
  long long ms = 0;
};

// Runs call in a child process and measures it there.
Outcome InChild(const std::function<int()>& call) {
  int fds[2];
  if (pipe(fds) != 0) return Outcome{};
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    auto start = std::chrono::steady_clock::now();
    long long answer[2] = {call(), 0};
    answer[1] = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    ssize_t ignored = write(fds[1], answer, sizeof answer);
    (void)ignored;
    _exit(0);
  }
  close(fds[1]);
  Outcome outcome;
  struct pollfd p = {fds[0], POLLIN, 0};
  long long answer[2];
  if (poll(&p, 1, kChildLimitMs) > 0 && read(fds[0], answer, sizeof answer) == sizeof answer) {
    outcome = Outcome{true, static_cast<int>(answer[0]), answer[1]};
  } else {
    kill(child, SIGKILL);
  }
  close(fds[0]);
  waitpid(child, nullptr, 0);
  return outcome;
}

// The bound of one connect: the write time-out, and slack for a loaded machine.
constexpr long long kConnectBoundMs = kWriteTimeoutMs + 700;

TEST(FullAcceptQueue, TheFirstConnectGivesUpWithinTheWriteTimeOut) {
  FullListener server;
  ASSERT_TRUE(server.Full()) << "the listener's queue could not be filled";
  CampaignConfig config;
  config.UseTcp(server.Port());
  Outcome o = InChild([] { return DfConnect(kComPort); });
  ASSERT_TRUE(o.ended) << "DfConnect still waited after " << kChildLimitMs << " ms";
  EXPECT_EQ(o.result, 0);
  EXPECT_LE(o.ms, kConnectBoundMs) << "DfConnect took " << o.ms << " ms";
}

TEST(FullAcceptQueue, ACommandThatMustReconnectGivesUpWithinItsTimeOuts) {
  dfsim_test::DfsimProcess printer({"--pty"});
  CampaignConfig config;
  FaultyLine line(FaultyLine::Front::kTcp, printer.PtyPath(), FaultyLine::kNever);
  config.UseTcp(line.Port());
  ASSERT_EQ(DfConnect(kComPort), 1);
  // The server ends the connection and comes back on the same port, too busy
  // to take a new one.
  const int port = line.Port();
  line.StopListening();
  FullListener busy(port);
  ASSERT_TRUE(busy.Full()) << "the listener's queue could not be filled";
  Outcome o = InChild([] { return DfTrsHdr(0, 0, "", "", ""); });
  ASSERT_TRUE(o.ended) << "DfTrsHdr still waited after " << kChildLimitMs << " ms";
  EXPECT_EQ(o.result, 0);
  EXPECT_LE(o.ms, BoundMs(StepKind::kCommand, false)) << "DfTrsHdr took " << o.ms << " ms";
  DfDisconnect();
}

}  // namespace
}  // namespace zdf_campaign
