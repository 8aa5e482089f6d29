/*
 * Relays bytes between one client (a TCP connection or a pty) and the printer's terminal on a
 * background thread, and spoils the exchange at a chosen point. Run polls the descriptors and
 * gives the printer's bytes to Pass and the client's to PassToPrinter, which itself ends in Pass,
 * so the counting and the cut sit in one place. Descriptors, counters and flags are shared with
 * the test's thread under mutex_. When the test's thread changes the listener, Wake makes Run poll
 * again with the new set.
 */
#include "faulty_line.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace zdf_campaign {
namespace {

// Without raw mode the terminal layer could echo bytes or translate control characters and line
// ends. A descriptor that is not a terminal is left as it is.
void Raw(int fd) {
  struct termios t;
  if (tcgetattr(fd, &t) != 0) return;
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
}

// Writes all of bytes to a descriptor that may be non-blocking.
void WriteAll(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    ssize_t n = write(fd, bytes, count);
    if (n > 0) {
      bytes += n;
      count -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // A full output buffer is given a second to drain at each stall. Pass runs with mutex_ held,
      // so the test's own calls wait as long.
      struct pollfd p = {fd, POLLOUT, 0};
      if (poll(&p, 1, 1000) > 0) continue;
    }
    return;
  }
}

}  // namespace

FaultyLine::FaultyLine(Front front, const std::string& printerDevice, long long cutAfter, Ending ending)
    : front_(front), cutAfter_(cutAfter), ending_(ending) {
  printer_ = open(printerDevice.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (printer_ < 0) throw std::runtime_error("cannot open the printer's line " + printerDevice);
  Raw(printer_);
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe failed");
  if (front_ == Front::kTcp) {
    if (!Listen()) throw std::runtime_error("cannot listen on 127.0.0.1");
  } else {
    char name[256];
    if (openpty(&client_, &ptyKeeper_, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    // Setting the slave is enough: both ends of a pty share one set of terminal attributes.
    Raw(ptyKeeper_);
    // openpty has no close-on-exec option. A child process that inherited the master would keep
    // the pty alive after CloseClient, and no hang-up would follow.
    fcntl(client_, F_SETFD, FD_CLOEXEC);
    fcntl(ptyKeeper_, F_SETFD, FD_CLOEXEC);
    fcntl(client_, F_SETFL, fcntl(client_, F_GETFL) | O_NONBLOCK);
    devicePath_ = name;
  }
  // Started last, as Run uses the descriptors opened above at once.
  thread_ = std::thread([this] { Run(); });
}

// The thread must be joined before the descriptors are closed, or Run could poll a closed one;
// after the join no lock is needed.
FaultyLine::~FaultyLine() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  Wake();
  if (thread_.joinable()) thread_.join();
  CloseClient();
  if (listener_ >= 0) close(listener_);
  if (printer_ >= 0) close(printer_);
  close(wake_[0]);
  close(wake_[1]);
}

bool FaultyLine::Listen() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  // On the first call port_ is 0 and the system picks a free port, which getsockname reads back
  // below. Later calls bind that same number, so a restarted server is found where it was.
  a.sin_port = htons(static_cast<uint16_t>(port_));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 8) != 0) {
    close(fd);
    return false;
  }
  socklen_t length = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  port_ = ntohs(a.sin_port);
  listener_ = fd;
  return true;
}

// The pipe is non-blocking: if it is full, a wake-up is already waiting, so a failed write loses
// nothing.
void FaultyLine::Wake() {
  char c = 'w';
  ssize_t ignored = write(wake_[1], &c, 1);
  (void)ignored;
}

// The caller holds mutex_, or has joined the thread as the destructor does. Calling it twice is
// harmless, since closed descriptors become -1.
void FaultyLine::CloseClient() {
  // shutdown first: close alone would wait for the thread's poll to let go
  // of the socket before the client saw anything.
  if (client_ >= 0 && front_ == Front::kTcp) shutdown(client_, SHUT_RDWR);
  if (client_ >= 0) close(client_);
  client_ = -1;
  if (ptyKeeper_ >= 0) close(ptyKeeper_);
  ptyKeeper_ = -1;
}

void FaultyLine::StopListening() {
  std::lock_guard<std::mutex> lock(mutex_);
  // As in CloseClient: refused from now on, not once the thread lets go.
  if (listener_ >= 0) shutdown(listener_, SHUT_RDWR);
  if (listener_ >= 0) close(listener_);
  listener_ = -1;
  if (front_ == Front::kTcp) CloseClient();
  // Run may be asleep in poll with the old descriptors; this makes it collect them afresh.
  Wake();
}

bool FaultyLine::StartListening() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (listener_ >= 0) return true;
  bool ok = Listen();
  Wake();
  return ok;
}

// The caller holds mutex_. Both directions add to the one count passed_, and the chunk that
// reaches cutAfter_ is split there: with cutAfter_ 10 and passed_ 7, a chunk of 5 passes 3 bytes
// and the other 2 are lost. A chunk of exactly 3 cuts as well, without waiting for an eleventh
// byte.
bool FaultyLine::Pass(const char* bytes, std::size_t count, int to, bool toPrinter) {
  std::size_t allowed = count;
  bool cutNow = false;
  if (!cutDone_ && cutAfter_ >= 0 && passed_ + static_cast<long long>(count) >= cutAfter_) {
    allowed = static_cast<std::size_t>(cutAfter_ - passed_);
    cutNow = true;
  }
  if (to >= 0 && allowed > 0) WriteAll(to, bytes, allowed);
  if (toPrinter) toPrinter_.append(bytes, allowed);
  passed_ += static_cast<long long>(allowed);
  if (cutNow) {
    cutDone_ = true;
    cutConnection_ = connections_;
    if (front_ == Front::kTcp && ending_ == Ending::kReset && client_ >= 0) {
      // Lingering for zero seconds makes close send a reset. client_ is then cleared so that
      // CloseClient does not call shutdown on it, and an orderly end must not be sent first.
      struct linger abort = {1, 0};
      setsockopt(client_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
      close(client_);
      client_ = -1;
    }
    CloseClient();
  }
  return !cutNow;
}

void FaultyLine::SetClosingFault(ClosingFault fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  closingFault_ = fault;
}

bool FaultyLine::ClosingFaultDone() {
  std::lock_guard<std::mutex> lock(mutex_);
  return closingFaultDone_;
}

// heldFrame_ outlives the call, so a frame split over several reads is still recognised. Bytes
// outside a frame go on one at a time, and once the fault is done chunks pass whole again.
void FaultyLine::PassToPrinter(const char* bytes, std::size_t count) {
  if (closingFault_ == ClosingFault::kNone || closingFaultDone_) {
    Pass(bytes, count, printer_, true);
    return;
  }
  static const std::string kFrameStart = "\x1BP";
  static const std::string kFrameEnd = "\x1B\\";
  for (std::size_t i = 0; i < count; ++i) {
    const char c = bytes[i];
    if (heldFrame_.empty() && c != '\x1B') {
      Pass(&c, 1, printer_, true);
      continue;
    }
    heldFrame_ += c;
    if (heldFrame_.size() == 2 && heldFrame_ != kFrameStart) {
      // No frame after all: an ESC of something else.
      Pass(heldFrame_.data(), heldFrame_.size(), printer_, true);
      heldFrame_.clear();
      continue;
    }
    // Four bytes is the shortest frame, start and end with nothing between. The size test must
    // come first: with one byte held, size() - 2 would wrap round and compare would throw.
    if (heldFrame_.size() < 4 || heldFrame_.compare(heldFrame_.size() - 2, 2, kFrameEnd) != 0) continue;
    // The "1;" must follow the frame start directly, while "$e" may stand anywhere after it.
    const bool closing = heldFrame_.compare(2, 2, "1;") == 0 && heldFrame_.find("$e") != std::string::npos;
    if (closing && !closingFaultDone_) {
      closingFaultDone_ = true;
      if (closingFault_ == ClosingFault::kGarbleEsc) {
        // The length stays the same, so a garbled frame counts in full toward the cut. A dropped
        // one skips Pass and appears in neither passed_ nor toPrinter_.
        heldFrame_[0] = '?';
        Pass(heldFrame_.data(), heldFrame_.size(), printer_, true);
      }
      // The rest of this chunk passes as it is.
      heldFrame_.clear();
      if (i + 1 < count) Pass(bytes + i + 1, count - i - 1, printer_, true);
      return;
    }
    Pass(heldFrame_.data(), heldFrame_.size(), printer_, true);
    heldFrame_.clear();
  }
}

void FaultyLine::Run() {
  char buffer[4096];
  for (;;) {
    struct pollfd fds[4];
    int n = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
      // poll ignores negative descriptors, so a missing client or listener still takes its slot
      // and the indexes below stay fixed.
      fds[n++] = {wake_[0], POLLIN, 0};
      fds[n++] = {printer_, POLLIN, 0};
      fds[n++] = {client_, POLLIN, 0};
      fds[n++] = {listener_, POLLIN, 0};
    }
    if (poll(fds, static_cast<nfds_t>(n), -1) < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    if ((fds[0].revents & POLLIN) != 0) {
      // The pipe must be emptied, or the next poll would return at once; being non-blocking, it
      // ends the loop when nothing is left.
      while (read(wake_[0], buffer, sizeof buffer) > 0) {
      }
    }
    if (fds[1].fd == printer_ && (fds[1].revents & POLLIN) != 0) {
      ssize_t got = read(printer_, buffer, sizeof buffer);
      // With nobody connected, what the printer says is lost, as on a real
      // serial-port server.
      if (got > 0 && client_ >= 0) Pass(buffer, static_cast<std::size_t>(got), client_, false);
    }
    // The lock was free during poll, and the printer's branch above may just have cut the link, so
    // the event counts only if client_ is still the descriptor that was polled.
    if (fds[2].fd >= 0 && fds[2].fd == client_ && (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      ssize_t got = read(client_, buffer, sizeof buffer);
      if (got > 0) {
        PassToPrinter(buffer, static_cast<std::size_t>(got));
      } else if (front_ == Front::kTcp && (got == 0 || (errno != EAGAIN && errno != EINTR))) {
        CloseClient();
      } else if (front_ == Front::kPty && got < 0 && errno == EIO) {
        // No slave open right now (the library closed its port): wait for
        // it to open the device again.
        struct timespec pause = {0, 2000000};
        // A hung-up pty makes poll return immediately, and without the pause this loop would spin.
        nanosleep(&pause, nullptr);
      }
    }
    if (fds[3].fd >= 0 && fds[3].fd == listener_ && (fds[3].revents & POLLIN) != 0) {
      int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd >= 0) {
        // One client at a time: a new one replaces the old.
        CloseClient();
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        client_ = fd;
        ++connections_;
      }
    }
    changed_.notify_all();
  }
}

// Must be called without mutex_, which Passed and Pending take. Quiet means one whole sleep of
// quietMs with passed_ unchanged and nothing pending; at the time-out it returns just the same,
// with no sign of which it was.
void FaultyLine::WaitQuiet(int quietMs, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  long long last = Passed();
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(quietMs));
    long long now = Passed();
    // A busy machine may leave the thread unscheduled for longer than
    // quietMs: bytes still waiting at either end are not quiet, or a cut
    // would be laid on the call after the one whose bytes it cut.
    if (now == last && Pending() == 0) return;
    last = now;
  }
}

// Counts what can be read but has not been, which passed_ cannot show yet.
int FaultyLine::Pending() {
  std::lock_guard<std::mutex> lock(mutex_);
  int total = 0;
  for (int fd : {client_, printer_}) {
    int waiting = 0;
    if (fd >= 0 && ioctl(fd, FIONREAD, &waiting) == 0) total += waiting;
  }
  return total;
}

long long FaultyLine::Passed() {
  std::lock_guard<std::mutex> lock(mutex_);
  return passed_;
}

bool FaultyLine::CutDone() {
  std::lock_guard<std::mutex> lock(mutex_);
  return cutDone_;
}

int FaultyLine::CutConnection() {
  std::lock_guard<std::mutex> lock(mutex_);
  return cutConnection_;
}

int FaultyLine::Connections() {
  std::lock_guard<std::mutex> lock(mutex_);
  return connections_;
}

std::string FaultyLine::ToPrinter() {
  std::lock_guard<std::mutex> lock(mutex_);
  return toPrinter_;
}

}  // namespace zdf_campaign
