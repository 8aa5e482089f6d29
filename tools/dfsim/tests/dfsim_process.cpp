/*
 * Forks and execs dfsim with its standard output on a pipe, and learns the pty path and TCP port
 * from the lines printed before "ready". A test then opens a RawLink on one of those, writes
 * payloads wrapped by the frame builders and reads the raw replies. The paper and the received
 * bytes go to files in a private temporary directory and are read afresh at each call. Waits are
 * bounded by a steady-clock deadline, so a silent simulator yields short or empty results instead
 * of a hang. DfsimProcess owns the child, the pipe and the directory, while each RawLink owns one
 * descriptor.
 */
#include "dfsim_process.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace dfsim_test {
namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero because poll takes a negative timeout as "wait forever".
int MillisLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// The lower-case form drops a leading zero: a sum of 5 gives "05" or "5".
std::string HexSum(std::uint8_t sum, bool upper) {
  char text[4];
  std::snprintf(text, sizeof text, upper ? "%02X" : "%x", sum);
  return text;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// XOR of the payload bytes, starting from 0xFF. For "0#s" it goes FF, CF, EC, 9F, so Frame ends
// that payload with "9F"; an empty payload gives FF.
std::uint8_t Sum(const std::string& payload) {
  std::uint8_t sum = 0xFF;
  for (char c : payload) sum ^= static_cast<std::uint8_t>(c);
  return sum;
}

std::string Frame(const std::string& payload) { return "\x1BP" + payload + HexSum(Sum(payload), true) + "\x1B\\"; }
std::string ShortFrame(const std::string& payload) {
  return "\x1BP" + payload + HexSum(Sum(payload), false) + "\x1B\\";
}
std::string BareFrame(const std::string& payload) { return "\x1BP" + payload + "\x1B\\"; }

// The backslash is escaped too, so a closing ESC '\' shows as <1B><5C> and a literal "<5C>" in
// expectations is unambiguous about the byte.
std::string Hex(const std::string& bytes) {
  std::string out;
  char text[4];
  for (char c : bytes) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F && u != '\\') {
      out.push_back(c);
    } else {
      std::snprintf(text, sizeof text, "%02X", u);
      out += std::string("<") + text + ">";
    }
  }
  return out;
}

// Discounted line frames also begin with "1;" (as in "1;1$l..."), so each candidate must hold "$e"
// before its own ESC '\' to count.
std::size_t ClosingEnd(const std::string& bytes) {
  std::size_t start = bytes.find("\x1bP1;");
  while (start != std::string::npos) {
    std::size_t end = bytes.find("\x1b\\", start);
    if (end == std::string::npos) break;
    // When "$e" is absent find returns npos, the largest value, and the comparison fails as
    // wanted.
    if (bytes.find("$e", start) < end) return end + 2;
    start = bytes.find("\x1bP1;", end);
  }
  throw std::runtime_error("no closing frame in the bytes");
}

DfsimProcess::DfsimProcess(const std::vector<std::string>& args) {
  char pattern[] = "/tmp/dfsim-test-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  directory_ = pattern;
  std::vector<std::string> all = {DFSIM_PATH, "--paper", directory_ + "/paper.txt", "--received",
                                  directory_ + "/received.bin"};
  all.insert(all.end(), args.begin(), args.end());
  int pipeFds[2];
  // Close-on-exec keeps both pipe ends out of the exec'd program; the copy dup2 makes on
  // descriptor 1 does not inherit the flag and stays open.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(pipeFds[1], 1);
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
    // the test process, which exit would run and flush a second time.
    _exit(127);
  }
  // With the parent's write end closed, read returns 0 as soon as the child dies, so a failed
  // start is noticed before the deadline.
  close(pipeFds[1]);
  stdout_ = pipeFds[0];
  auto deadline = Clock::now() + std::chrono::seconds(5);
  std::string text;
  while (text.find("ready\n") == std::string::npos) {
    pollfd p{stdout_, POLLIN, 0};
    if (poll(&p, 1, MillisLeft(deadline)) <= 0) break;
    char buffer[512];
    ssize_t n = read(stdout_, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  std::size_t ready = text.find("ready\n");
  if (ready == std::string::npos) {
    // A constructor that throws gets no destructor call, so the child has to be stopped here.
    Stop();
    throw std::runtime_error("dfsim did not get ready: " + text);
  }
  announcement_ = text.substr(0, ready);
  std::istringstream lines(announcement_);
  std::string word;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    fields >> word;
    if (word == "pty") fields >> ptyPath_;
    // The field after "tcp" is read into word and discarded; the port is the third field.
    if (word == "tcp") fields >> word >> tcpPort_;
  }
}

// The files go first because rmdir removes only an empty directory. Stop does nothing if the test
// has already called it.
DfsimProcess::~DfsimProcess() {
  Stop();
  std::remove((directory_ + "/paper.txt").c_str());
  std::remove((directory_ + "/received.bin").c_str());
  rmdir(directory_.c_str());
}

// Polls every 10 ms, up to 300 times, so the child has about three seconds to obey SIGTERM before
// SIGKILL. The result is the raw waitpid status, for WIFEXITED and WEXITSTATUS, or -1 when no
// child is left.
int DfsimProcess::Stop() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  int status = 0;
  for (int i = 0; i < 300; ++i) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) break;
    if (i == 299) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    usleep(10000);
  }
  // Marks the child as reaped, so a later call cannot signal an unrelated process that got the
  // same pid.
  pid_ = -1;
  if (stdout_ >= 0) close(stdout_);
  stdout_ = -1;
  return status;
}

int PrintedReceipts(const DfsimProcess& sim) {
  std::string paper = sim.Paper();
  int count = 0;
  for (std::size_t at = paper.find("SUMA PLN"); at != std::string::npos; at = paper.find("SUMA PLN", at + 1)) ++count;
  return count;
}

std::string DfsimProcess::Paper() const { return FileText(directory_ + "/paper.txt"); }

std::string DfsimProcess::Received() const { return FileText(directory_ + "/received.bin"); }

RawLink RawLink::Pty(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  struct termios t;
  tcgetattr(fd, &t);
  // Raw mode turns off echo, line buffering and CR/LF translation, which would otherwise alter the
  // control bytes and the \r inside payloads.
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
  return RawLink(fd);
}

// A refused connection gives a link whose Connected() is false, whereas Pty throws.
RawLink RawLink::Tcp(int port, const char* address) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, address, &to.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    close(fd);
    return RawLink(-1);
  }
  // Set only after connect, which is therefore blocking. Write relies on EAGAIN to keep its
  // deadline.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  return RawLink(fd);
}

RawLink& RawLink::operator=(RawLink&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

RawLink::~RawLink() {
  if (fd_ >= 0) close(fd_);
}

// Gives up silently at the deadline or when the peer is gone, so a test sees the failure only in
// what it reads next.
void RawLink::Write(const std::string& bytes, int timeoutMs) {
  std::size_t done = 0;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (done < bytes.size() && Clock::now() < deadline) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would kill
    // the test. A pty is not a socket, so ENOTSOCK leads to plain write.
    ssize_t n = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == ENOTSOCK) n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{fd_, POLLOUT, 0};
      poll(&p, 1, 100);
    } else {
      return;
    }
  }
}

// Reads single bytes so that nothing after a frame's end is consumed; the next call finds it. The
// timeout covers the whole read, not each byte.
std::string RawLink::Read(std::size_t count, bool untilFrameEnd, int timeoutMs) {
  std::string got;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (got.size() < count) {
    if (untilFrameEnd && got.size() >= 2 && got.compare(got.size() - 2, 2, "\x1B\\") == 0) break;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, MillisLeft(deadline)) <= 0) break;
    char c;
    ssize_t n = read(fd_, &c, 1);
    if (n == 1) {
      got.push_back(c);
    } else if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
      break;
    }
  }
  return got;
}

std::string RawLink::ReadFrame(int timeoutMs) { return Read(4096, true, timeoutMs); }
std::string RawLink::ReadBytes(std::size_t count, int timeoutMs) { return Read(count, false, timeoutMs); }
std::string RawLink::ReadFor(int ms) { return Read(1 << 20, false, ms); }

// Pending bytes are read and thrown away, because end of file shows only after them.
bool RawLink::WaitClosed(int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    int ready = poll(&p, 1, MillisLeft(deadline));
    if (ready <= 0) return false;
    if ((p.revents & (POLLHUP | POLLERR)) != 0) return true;
    char buffer[256];
    ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return true;
  }
}

int RawLink::Enq() {
  Write("\x05");
  std::string reply = ReadBytes(1);
  return reply.size() == 1 ? static_cast<unsigned char>(reply[0]) : -1;
}

int RawLink::ErrorNumber() {
  Write(BareFrame("0#n"));
  std::string reply = ReadFrame();
  // ESC P "1#N" number '/' sum ESC '\'
  if (reply.size() < 6 || reply.compare(0, 5, "\x1BP1#N") != 0) return -1;
  // atoi stops at the '/', so "1#N31/" gives 31.
  return std::atoi(reply.c_str() + 5);
}

}  // namespace dfsim_test
